/*
 * Holds each root's key tree as a map from lower-case normalised path to Key, parsed from and
 * serialised to a text file. Readers go through current(), which rereads the file whenever its
 * stamp differs from the one last seen and reapplies this process's unwritten changes on top.
 * Every change is a closure on a Tree handed to change(). Outside a change set the closure runs at
 * once on a fresh read under the lock and is written. Inside a set it runs on the seen tree to
 * report its result, and is queued for writeChanges at the set's end.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/ascii.h"
#include "platform/paths.h"
#include "platform/settings_files.h"

namespace platform {
namespace {

// On disk, one line per key and value:
//   [Software\TNV_TNV\TARNOVW]
//   1 "datapath" "/home/anna/Dokumente/VELMARK/TARNOVW"
// The number is the value type; names and data are quoted with \\, \" and \xHH escapes for bytes
// below 0x20 and 0x7F, so any byte survives. Unknown or damaged lines are skipped on reading.
struct Key {
  // The spelling from the first header or ensure() that created the entry; later spellings of the
  // same path do not change it.
  std::string name;  // as created
  std::vector<RegValue> values;
};

// Drops leading, doubled and trailing backslashes, so "\A\\B\" becomes "A\B"; every lookup and
// creation goes through this, so those spellings name one key.
std::string normalise(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

using KeyMap = std::map<std::string, Key>;  // lower-case path -> key

// Escapes backslash and quote with a backslash and control bytes as two upper-case hex digits, so
// a tab becomes \x09 and a value never spans lines.
std::string quote(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted string at pos; false on a damaged one.
bool unquote(const std::string& line, size_t& pos, std::string& out) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  out.clear();
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (pos >= line.size()) return false;
    char e = line[pos++];
    if (e == 'x') {
      // Both hex digits must be present and valid, or the whole line is dropped.
      if (pos + 2 > line.size()) return false;
      int h = hexDigit(line[pos]), l = hexDigit(line[pos + 1]);
      if (h < 0 || l < 0) return false;
      out.push_back(static_cast<char>(h * 16 + l));
      pos += 2;
    } else {
      out.push_back(e);
    }
  }
  return false;
}

// A line without leading digits, such as the "#" header that serialise writes, is skipped, and so
// is everything after a header lacking its closing ']' until the next good header.
KeyMap parse(const std::string& text) {
  KeyMap tree;
  Key* current = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string line = text.substr(i, j - i);
    i = j + 1;
    if (line.empty()) continue;
    if (line[0] == '[') {
      std::string name;
      if (line.size() >= 2 && line.back() == ']') {
        name = normalise(line.substr(1, line.size() - 2));
        // A repeated header lands on the same map entry, so its values merge into the first key.
        Key& k = tree[asciiLower(name)];
        if (k.name.empty()) k.name = name;
        current = &k;
      } else {
        current = nullptr;
      }
      continue;
    }
    if (!current) continue;
    size_t pos = 0;
    unsigned long type = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') type = type * 10 + static_cast<unsigned long>(line[pos++] - '0');
    // pos == 0 means no type digits were found.
    if (pos == 0 || type > 0xFFFFFFFFul) continue;
    RegValue v;
    v.type = static_cast<std::uint32_t>(type);
    if (!unquote(line, pos, v.name) || !unquote(line, pos, v.data)) continue;
    bool replaced = false;
    // A value name seen twice within a key takes the later line's type and data.
    for (auto& old : current->values)
      if (equalsNoCase(old.name, v.name)) {
        old = v;
        replaced = true;
      }
    if (!replaced) current->values.push_back(v);
  }
  return tree;
}

// The map iterates in lower-case path order, so the same tree always gives the same text;
// writeChanges relies on this to skip rewriting an unchanged file.
std::string serialise(const KeyMap& tree) {
  std::string out = "# TARNOVW key tree\n";
  for (const auto& [lowerName, key] : tree) {
    out += "[" + key.name + "]\n";
    for (const auto& v : key.values) out += std::to_string(v.type) + " " + quote(v.name) + " " + quote(v.data) + "\n";
  }
  return out;
}

// Permission and read-only errors become kErrorAccessDenied; every other errno becomes
// kErrorCantWrite.
long errnoToWin(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrorAccessDenied;
    default:
      return kErrorCantWrite;
  }
}

Key* find(KeyMap& tree, const std::string& key) {
  auto it = tree.find(asciiLower(normalise(key)));
  return it == tree.end() ? nullptr : &it->second;
}

// Creates the key and every missing parent.
Key& ensure(KeyMap& tree, const std::string& key) {
  std::string norm = normalise(key);
  size_t pos = 0;
  for (;;) {
    size_t j = norm.find('\\', pos);
    std::string part = j == std::string::npos ? norm : norm.substr(0, j);
    Key& k = tree[asciiLower(part)];
    if (k.name.empty()) k.name = part;
    if (j == std::string::npos) return k;
    pos = j + 1;
  }
}

// Direct children only: under parent "a", "a\b" matches, while "a\b\c" and "ab" do not; an empty
// parent matches the top-level keys.
bool isChildOf(const std::string& lowerPath, const std::string& lowerParent) {
  if (lowerParent.empty()) return lowerPath.find('\\') == std::string::npos && !lowerPath.empty();
  return lowerPath.size() > lowerParent.size() + 1 && lowerPath.compare(0, lowerParent.size(), lowerParent) == 0 &&
         lowerPath[lowerParent.size()] == '\\' &&
         lowerPath.find('\\', lowerParent.size() + 1) == std::string::npos;
}

// Created by registry() on first use; replaced by setRegistryFolderForTesting.
std::unique_ptr<Registry> g_registry;

}  // namespace

struct Registry::Tree {
  KeyMap keys;
};

struct Registry::Files {
  struct File {
    FileStamp stamp;
    bool loaded = false;
    // Each File tracks one root's file; seen is meaningful only while pending is non-empty.
    Tree onDisk;                                     // as last read or written
    std::vector<std::function<long(Tree&)>> pending;  // this run's changes not yet written
    Tree seen;                                       // onDisk with the pending changes
  };
  File file[2];
  // Index 0 is HKCU and index 1 is HKLM.
  File& of(RegRoot root) { return file[root == RegRoot::LocalMachine ? 1 : 0]; }
};

namespace {

// Writes the changes on the file as it is now (the caller holds the settings lock). A change that
// no longer applies (a key that meanwhile got subkeys) is left out.
template <typename File, typename TreeT>
long writeChanges(File& f, const std::string& path, const std::vector<std::function<long(TreeT&)>>& ops, bool single) {
  FileStamp stamp;
  auto text = readStamped(path, stamp);
  if (!text) return errnoToWin(errno);
  TreeT tree{parse(*text)};
  long rc = kErrorSuccess;
  for (const auto& op : ops) {
    long r = op(tree);
    // With single set, the operation's result decides, and a failure returns before anything is
    // written; in a batch, results are ignored.
    if (single) rc = r;
  }
  if (rc != kErrorSuccess) return rc;
  std::string out = serialise(tree.keys);
  // An unchanged text is not rewritten, and the stamp from the read stays valid.
  if (out != *text) {
    if (!writeFileAtomic(path, out)) return errnoToWin(errno);
    stamp = stampOf(path);
  }
  f.onDisk = std::move(tree);
  f.stamp = stamp;
  f.loaded = true;
  f.pending.clear();
  return kErrorSuccess;
}

}  // namespace

// files_ is shared so that queued commits can keep the Files alive after this Registry is
// replaced.
Registry::Registry(std::string folder) : folder_(std::move(folder)), files_(std::make_shared<Files>()) {}

std::string Registry::filePath(RegRoot root) const {
  // With no folder given, configDir() is asked on every call, which also recreates the config
  // folder when it is missing.
  std::string dir = folder_.empty() ? configDir() : withTrailingSlash(folder_);
  return dir + (root == RegRoot::LocalMachine ? "HKLM.keys" : "HKCU.keys");
}

const Registry::Tree* Registry::current(RegRoot root) const {
  Files::File& f = files_->of(root);
  std::string path = filePath(root);
  // A failed read returns null and keeps the cached tree for the next call.
  if (!f.loaded || !(stampOf(path) == f.stamp)) {
    FileStamp stamp;
    auto text = readStamped(path, stamp);
    if (!text) return nullptr;
    f.onDisk.keys = parse(*text);
    f.stamp = stamp;
    f.loaded = true;
    if (!f.pending.empty()) {
      // The pending operations are replayed on the fresh file so the caller sees its own unwritten
      // changes.
      f.seen = f.onDisk;
      for (const auto& op : f.pending) op(f.seen);
    }
  }
  return f.pending.empty() ? &f.onDisk : &f.seen;
}

long Registry::change(RegRoot root, std::function<long(Tree&)> op) {
  std::string path = filePath(root);
  Files::File& f = files_->of(root);
  if (!settingsChangeSetOpen()) {
    // Both roots lock the HKCU file's ".lock", so changes to either file are serialised by one
    // lock.
    SettingsLock lock(filePath(RegRoot::CurrentUser) + ".lock");
    return writeChanges(f, path, std::vector<std::function<long(Tree&)>>{op}, true);
  }
  // Brings seen up to date with the file before the operation runs on it.
  if (!current(root)) return errnoToWin(errno);
  if (f.pending.empty()) f.seen = f.onDisk;
  // A failing operation is reported now and never queued.
  long rc = op(f.seen);
  if (rc != kErrorSuccess) return rc;
  f.pending.push_back(std::move(op));
  std::shared_ptr<Files> files = files_;
  // The commit key joins the path with this Files' address, so two Registry objects on one file
  // get distinct keys; the lambda copies the shared_ptr to keep the Files alive.
  commitAtEndOfChangeSet(path + "#" + std::to_string(reinterpret_cast<std::uintptr_t>(files.get())), [files, root, path] {
    Files::File& file = files->of(root);
    if (file.pending.empty()) return true;
    auto ops = std::move(file.pending);
    file.pending.clear();
    return writeChanges(file, path, ops, false) == kErrorSuccess;
  });
  return kErrorSuccess;
}

bool Registry::keyExists(RegRoot root, const std::string& key) const {
  const Tree* tree = current(root);
  // An unreadable file reads as if the key were missing.
  return tree && find(const_cast<KeyMap&>(tree->keys), key) != nullptr;
}

long Registry::createKey(RegRoot root, const std::string& key) {
  return change(root, [key](Tree& tree) {
    if (!find(tree.keys, key)) ensure(tree.keys, key);
    return kErrorSuccess;
  });
}

long Registry::setValue(RegRoot root, const std::string& key, const std::string& name, std::uint32_t type,
                        const std::string& data) {
  return change(root, [key, name, type, data](Tree& tree) {
    Key& k = ensure(tree.keys, key);
    bool done = false;
    for (auto& v : k.values)
      if (equalsNoCase(v.name, name)) {
        v.type = type;
        v.data = data;
        done = true;
      }
    if (!done) k.values.push_back(RegValue{name, type, data});
    return kErrorSuccess;
  });
}

// Returns kErrorAccessDenied when the file cannot be read.
long Registry::queryValue(RegRoot root, const std::string& key, const std::string& name, RegValue& out) const {
  const Tree* tree = current(root);
  if (!tree) return kErrorAccessDenied;
  Key* k = find(const_cast<KeyMap&>(tree->keys), key);
  if (!k) return kErrorFileNotFound;
  for (const auto& v : k->values)
    if (equalsNoCase(v.name, name)) {
      out = v;
      return kErrorSuccess;
    }
  return kErrorFileNotFound;
}

long Registry::subkeys(RegRoot root, const std::string& key, std::vector<std::string>& names) const {
  names.clear();
  const Tree* tree = current(root);
  if (!tree) return kErrorAccessDenied;
  KeyMap& keys = const_cast<KeyMap&>(tree->keys);
  std::string parent = asciiLower(normalise(key));
  // The empty key, the root, needs no entry of its own; it lists the top-level keys.
  if (!parent.empty() && !find(keys, key)) return kErrorFileNotFound;
  for (const auto& [lowerName, k] : keys)
    if (isChildOf(lowerName, parent)) {
      auto slash = k.name.find_last_of('\\');
      // Returns only the last path part, in the case the key was created with.
      names.push_back(slash == std::string::npos ? k.name : k.name.substr(slash + 1));
    }
  return kErrorSuccess;
}

long Registry::values(RegRoot root, const std::string& key, std::vector<RegValue>& out) const {
  out.clear();
  const Tree* tree = current(root);
  if (!tree) return kErrorAccessDenied;
  Key* k = find(const_cast<KeyMap&>(tree->keys), key);
  if (!k) return kErrorFileNotFound;
  out = k->values;
  return kErrorSuccess;
}

long Registry::deleteKey(RegRoot root, const std::string& key) {
  return change(root, [key](Tree& tree) {
    std::string lk = asciiLower(normalise(key));
    auto it = tree.keys.find(lk);
    if (it == tree.keys.end()) return kErrorFileNotFound;
    // The subkey check runs before the erase, so nothing is removed when it fails.
    for (const auto& [name, k] : tree.keys)
      if (isChildOf(name, lk)) return kErrorAccessDenied;
    tree.keys.erase(it);
    return kErrorSuccess;
  });
}

long Registry::deleteValue(RegRoot root, const std::string& key, const std::string& name) {
  return change(root, [key, name](Tree& tree) {
    Key* k = find(tree.keys, key);
    if (!k) return kErrorFileNotFound;
    // Only the first match is erased; parse keeps value names unique within a key.
    for (auto it = k->values.begin(); it != k->values.end(); ++it)
      if (equalsNoCase(it->name, name)) {
        k->values.erase(it);
        return kErrorSuccess;
      }
    return kErrorFileNotFound;
  });
}

Registry& registry() {
  if (!g_registry) g_registry = std::make_unique<Registry>();
  return *g_registry;
}

// Pending changes of the old Registry still commit, because their closures hold its Files.
void setRegistryFolderForTesting(const std::string& folder) { g_registry = std::make_unique<Registry>(folder); }

}  // namespace platform
