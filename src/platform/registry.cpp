#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/files.h"
#include "platform/ascii.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace platform {
namespace {

// On disk, one line per key and value:
//   [Software\TNV_TNV\TARNOVW]
//   1 "datapath" "/home/anna/Dokumente/VELMARK/TARNOVW"
// The number is the value type; names and data are quoted with \\, \" and \xHH escapes for bytes
// below 0x20 and 0x7F, so any byte survives. Unknown or damaged lines are skipped on reading.
struct Key {
  std::string name;  // as created
  std::vector<RegValue> values;
};

std::string normalise(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

using Tree = std::map<std::string, Key>;  // lower-case path -> key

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

Tree parse(const std::string& text) {
  Tree tree;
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
    if (pos == 0 || type > 0xFFFFFFFFul) continue;
    RegValue v;
    v.type = static_cast<std::uint32_t>(type);
    if (!unquote(line, pos, v.name) || !unquote(line, pos, v.data)) continue;
    bool replaced = false;
    for (auto& old : current->values)
      if (equalsNoCase(old.name, v.name)) {
        old = v;
        replaced = true;
      }
    if (!replaced) current->values.push_back(v);
  }
  return tree;
}

std::string serialise(const Tree& tree) {
  std::string out = "# TARNOVW key tree\n";
  for (const auto& [lowerName, key] : tree) {
    out += "[" + key.name + "]\n";
    for (const auto& v : key.values) out += std::to_string(v.type) + " " + quote(v.name) + " " + quote(v.data) + "\n";
  }
  return out;
}

// Holds an flock on "<file>.lock" for one read-modify-write.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Loads the tree; false when the file exists but cannot be read.
bool load(const std::string& path, Tree& tree) {
  auto text = readFile(path);
  if (!text) {
    tree.clear();
    return errno == ENOENT;
  }
  tree = parse(*text);
  return true;
}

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

Key* find(Tree& tree, const std::string& key) {
  auto it = tree.find(asciiLower(normalise(key)));
  return it == tree.end() ? nullptr : &it->second;
}

// Creates the key and every missing parent.
Key& ensure(Tree& tree, const std::string& key) {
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

bool isChildOf(const std::string& lowerPath, const std::string& lowerParent) {
  if (lowerParent.empty()) return lowerPath.find('\\') == std::string::npos && !lowerPath.empty();
  return lowerPath.size() > lowerParent.size() + 1 && lowerPath.compare(0, lowerParent.size(), lowerParent) == 0 &&
         lowerPath[lowerParent.size()] == '\\' &&
         lowerPath.find('\\', lowerParent.size() + 1) == std::string::npos;
}

std::unique_ptr<Registry> g_registry;

}  // namespace

Registry::Registry(std::string folder) : folder_(std::move(folder)) {}

std::string Registry::filePath(RegRoot root) const {
  std::string dir = folder_.empty() ? configDir() : withTrailingSlash(folder_);
  return dir + (root == RegRoot::LocalMachine ? "HKLM.keys" : "HKCU.keys");
}

bool Registry::keyExists(RegRoot root, const std::string& key) const {
  Tree tree;
  if (!load(filePath(root), tree)) return false;
  return find(tree, key) != nullptr;
}

long Registry::createKey(RegRoot root, const std::string& key) {
  std::string path = filePath(root);
  FileLock lock(path);
  Tree tree;
  if (!load(path, tree)) return errnoToWin(errno);
  if (find(tree, key)) return kErrorSuccess;
  ensure(tree, key);
  return writeFileAtomic(path, serialise(tree)) ? kErrorSuccess : errnoToWin(errno);
}

long Registry::setValue(RegRoot root, const std::string& key, const std::string& name, std::uint32_t type,
                        const std::string& data) {
  std::string path = filePath(root);
  FileLock lock(path);
  Tree tree;
  if (!load(path, tree)) return errnoToWin(errno);
  Key& k = ensure(tree, key);
  bool done = false;
  for (auto& v : k.values)
    if (equalsNoCase(v.name, name)) {
      v.type = type;
      v.data = data;
      done = true;
    }
  if (!done) k.values.push_back(RegValue{name, type, data});
  return writeFileAtomic(path, serialise(tree)) ? kErrorSuccess : errnoToWin(errno);
}

long Registry::queryValue(RegRoot root, const std::string& key, const std::string& name, RegValue& out) const {
  Tree tree;
  if (!load(filePath(root), tree)) return kErrorAccessDenied;
  Key* k = find(tree, key);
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
  Tree tree;
  if (!load(filePath(root), tree)) return kErrorAccessDenied;
  std::string parent = asciiLower(normalise(key));
  if (!parent.empty() && !find(tree, key)) return kErrorFileNotFound;
  for (const auto& [lowerName, k] : tree)
    if (isChildOf(lowerName, parent)) {
      auto slash = k.name.find_last_of('\\');
      names.push_back(slash == std::string::npos ? k.name : k.name.substr(slash + 1));
    }
  return kErrorSuccess;
}

long Registry::values(RegRoot root, const std::string& key, std::vector<RegValue>& out) const {
  out.clear();
  Tree tree;
  if (!load(filePath(root), tree)) return kErrorAccessDenied;
  Key* k = find(tree, key);
  if (!k) return kErrorFileNotFound;
  out = k->values;
  return kErrorSuccess;
}

long Registry::deleteKey(RegRoot root, const std::string& key) {
  std::string path = filePath(root);
  FileLock lock(path);
  Tree tree;
  if (!load(path, tree)) return errnoToWin(errno);
  std::string lk = asciiLower(normalise(key));
  auto it = tree.find(lk);
  if (it == tree.end()) return kErrorFileNotFound;
  for (const auto& [name, k] : tree)
    if (isChildOf(name, lk)) return kErrorAccessDenied;
  tree.erase(it);
  return writeFileAtomic(path, serialise(tree)) ? kErrorSuccess : errnoToWin(errno);
}

long Registry::deleteValue(RegRoot root, const std::string& key, const std::string& name) {
  std::string path = filePath(root);
  FileLock lock(path);
  Tree tree;
  if (!load(path, tree)) return errnoToWin(errno);
  Key* k = find(tree, key);
  if (!k) return kErrorFileNotFound;
  for (auto it = k->values.begin(); it != k->values.end(); ++it)
    if (equalsNoCase(it->name, name)) {
      k->values.erase(it);
      return writeFileAtomic(path, serialise(tree)) ? kErrorSuccess : errnoToWin(errno);
    }
  return kErrorFileNotFound;
}

Registry& registry() {
  if (!g_registry) g_registry = std::make_unique<Registry>();
  return *g_registry;
}

void setRegistryFolderForTesting(const std::string& folder) { g_registry = std::make_unique<Registry>(folder); }

}  // namespace platform
