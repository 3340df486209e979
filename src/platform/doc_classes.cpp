/*
 * Lists and reads file-type classes from two sources. Registry keys come from Software\Classes of
 * the current user and of the machine. Entries come from the freedesktop MIME database (globs2,
 * types, aliases) of the XDG data folders. value() returns a registry key's default string, or for
 * the database the type of an extension, the comment of a type, or the open command of the type's
 * default application. That command is found through mimeapps.list, mimeinfo.cache and the desktop
 * entries, and is turned into a command line with %1. The database is shared and read again only
 * when one of its files changes.
 */
#include "platform/ascii.h"
#include "platform/doc_classes.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/xdg.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClassesKey = "Software\\Classes";
constexpr const char* kOpenCommand = "shell\\open\\command";

// The home folder comes first, so its entries win every first-per-key rule that reads the folders
// in this order.
std::vector<std::string> dataDirsHomeFirst() {
  std::vector<std::string> dirs;
  if (auto h = xdgDataHome(); !h.empty()) dirs.push_back(h);
  for (const auto& d : xdgDataDirs()) dirs.push_back(d);
  return dirs;
}

// Groups of key=value lines (desktop entries, mimeapps.list, mimeinfo.cache).
using Groups = std::map<std::string, std::map<std::string, std::string>>;

// Carriage returns are stripped and '#' lines skipped. Spaces are trimmed before '=' and after it;
// a repeated key keeps its first value.
Groups readGroups(const std::string& path) {
  Groups g;
  std::ifstream in(path);
  std::string line, group;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // The group name lies between '[' and ']', so "[Desktop Entry]" gives "Desktop Entry";
      // without ']' the whole rest of the line is taken.
      group = line.substr(1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    g[group].emplace(key, value);  // the first of a repeated key counts
  }
  return g;
}

// Empty items are dropped, so "a.desktop;;b.desktop;" gives two ids.
std::vector<std::string> splitSemicolons(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, ';'))
    if (!item.empty()) out.push_back(item);
  return out;
}

// "\s", "\n", "\t", "\r" and "\\" of a desktop entry's string value.
std::string unescapeValue(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A backslash at the very end stays. An unknown escape keeps only its character, so "\;" gives
    // ";".
    if (v[i] != '\\' || i + 1 == v.size()) {
      out.push_back(v[i]);
      continue;
    }
    char c = v[++i];
    out.push_back(c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c);
  }
  return out;
}

// The MIME database of all data folders.
struct MimeDatabase {
  std::vector<std::pair<std::string, std::string>> extensions;  // ".mdb" -> type, first per extension
  std::vector<std::string> types;                               // sorted
  std::map<std::string, std::string> aliasToType;               // lower-case

  MimeDatabase() {
    std::set<std::string> seenExt, typeSet;
    for (const auto& dir : dataDirsHomeFirst()) {
      // Within a folder, globs are ordered by weight, highest first. The stable sort keeps file
      // order between equal weights, so the heaviest type of an extension is met first. A folder
      // read earlier wins regardless of weight.
      std::vector<std::tuple<int, std::string, std::string>> globs;  // weight, type, pattern
      std::ifstream g2(dir + "/mime/globs2");
      std::string line;
      while (std::getline(g2, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream in(line);
        std::string w, type, pattern;
        if (!std::getline(in, w, ':') || !std::getline(in, type, ':') || !std::getline(in, pattern, ':')) continue;
        globs.emplace_back(std::atoi(w.c_str()), type, pattern);
      }
      std::stable_sort(globs.begin(), globs.end(),
                       [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
      for (const auto& [w, type, pattern] : globs) {
        typeSet.insert(type);
        // Only plain "*.ext" patterns give extensions: "*.mdb" gives ".mdb", while "*.tar.*" and
        // "*.[ch]" are skipped. Every type of globs2 is still listed.
        if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) continue;
        std::string ext = pattern.substr(1);
        if (ext.find_first_of("*?[") != std::string::npos) continue;
        // Extensions are compared in lower case, so ".MDB" after ".mdb" is ignored.
        if (seenExt.insert(asciiLower(ext)).second) extensions.emplace_back(ext, type);
      }
      std::ifstream t(dir + "/mime/types");
      while (std::getline(t, line))
        if (!line.empty()) typeSet.insert(line);
      std::ifstream a(dir + "/mime/aliases");
      while (std::getline(a, line)) {
        std::stringstream in(line);
        std::string alias, type;
        if (in >> alias >> type) aliasToType.emplace(asciiLower(alias), type);
      }
    }
    // Extensions are sorted without regard to ASCII case, and types come out sorted and unique
    // from the set.
    std::sort(extensions.begin(), extensions.end(),
              [](const auto& a, const auto& b) { return asciiLower(a.first) < asciiLower(b.first); });
    types.assign(typeSet.begin(), typeSet.end());
  }

  // The type and every alias of it, lower-case.
  std::set<std::string> namesOf(const std::string& type) const {
    // An alias is first resolved to its type, and every alias of that type is then added. If "a"
    // is an alias of "t", namesOf("a") holds "t", "a" and all other aliases of "t".
    std::string canonical = asciiLower(type);
    if (auto it = aliasToType.find(canonical); it != aliasToType.end()) canonical = asciiLower(it->second);
    std::set<std::string> names{canonical, asciiLower(type)};
    for (const auto& [alias, t] : aliasToType)
      if (asciiLower(t) == canonical) names.insert(alias);
    return names;
  }

  std::optional<std::string> comment(const std::string& type) const {
    for (const auto& dir : dataDirsHomeFirst()) {
      // The first folder whose type file holds a complete <comment> element wins, and only the
      // first such element in the file is taken (9 is the length of "<comment>").
      std::ifstream in(dir + "/mime/" + type + ".xml");
      if (!in) continue;
      std::stringstream ss;
      ss << in.rdbuf();
      std::string xml = ss.str();
      auto p = xml.find("<comment>");
      if (p == std::string::npos) continue;
      auto e = xml.find("</comment>", p);
      if (e == std::string::npos) continue;
      return xml.substr(p + 9, e - p - 9);
    }
    return std::nullopt;
  }
};

// Desktop entries by their desktop file id ("libreoffice-writer.desktop").
struct DesktopEntries {
  std::vector<std::pair<std::string, std::string>> byId;  // id -> path, first per id, in folder order

  DesktopEntries() {
    std::set<std::string> seen;
    for (const auto& dir : dataDirsHomeFirst()) {
      std::string apps = dir + "/applications";
      std::error_code ec;
      if (!fs::is_directory(apps, ec)) continue;
      std::vector<std::pair<std::string, std::string>> here;
      // Reads subfolders too and skips folders it may not read. Any other error ends the listing
      // of that folder.
      for (auto it = fs::recursive_directory_iterator(apps, fs::directory_options::skip_permission_denied, ec);
           !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".desktop") continue;
        // The desktop file id is the relative path with '/' as '-', so kde/foo.desktop gives
        // "kde-foo.desktop".
        std::string rel = fs::relative(it->path(), apps, ec).string();
        std::replace(rel.begin(), rel.end(), '/', '-');
        here.emplace_back(rel, it->path().string());
      }
      // Each folder is sorted by id; an id seen in an earlier folder keeps that folder's file.
      std::sort(here.begin(), here.end());
      for (auto& e : here)
        if (seen.insert(e.first).second) byId.push_back(e);
    }
  }

  std::optional<std::string> pathOf(const std::string& id) const {
    for (const auto& [i, p] : byId)
      if (i == id) return p;
    return std::nullopt;
  }

  // The entry's [Desktop Entry] group when it is an application that is not hidden.
  static std::optional<std::map<std::string, std::string>> application(const std::string& path) {
    auto g = readGroups(path);
    auto it = g.find("Desktop Entry");
    if (it == g.end()) return std::nullopt;
    auto& e = it->second;
    // An entry without a Type key is accepted. Hidden=true or a missing or empty Exec rejects it.
    if (e.count("Type") && e["Type"] != "Application") return std::nullopt;
    if (e.count("Hidden") && e["Hidden"] == "true") return std::nullopt;
    if (!e.count("Exec") || e["Exec"].empty()) return std::nullopt;
    return e;
  }
};

// The Exec line of the default application of a MIME type (any of its names).
std::optional<std::string> defaultApplicationExec(const std::set<std::string>& names) {
  DesktopEntries entries;
  std::vector<std::string> lists;
  if (auto c = xdgConfigHome(); !c.empty()) lists.push_back(c + "/mimeapps.list");
  for (const auto& d : xdgConfigDirs()) lists.push_back(d + "/mimeapps.list");
  for (const auto& d : dataDirsHomeFirst()) lists.push_back(d + "/applications/mimeapps.list");
  std::vector<Groups> parsed;
  for (const auto& l : lists) parsed.push_back(readGroups(l));

  // Removals are gathered from every list before any lookup, so a removal in one list also hides
  // the id when another list names it.
  std::set<std::string> removed;
  for (auto& g : parsed)
    for (const auto& [type, ids] : g["Removed Associations"])
      if (names.count(asciiLower(type)))
        for (auto& id : splitSemicolons(ids)) removed.insert(id);

  auto execOf = [&](const std::string& id) -> std::optional<std::string> {
    auto path = entries.pathOf(id);
    if (!path) return std::nullopt;
    auto app = DesktopEntries::application(*path);
    if (!app) return std::nullopt;
    return unescapeValue((*app)["Exec"]);
  };
  auto firstOf = [&](const std::string& group, bool skipRemoved) -> std::optional<std::string> {
    for (auto& g : parsed)
      for (const auto& [type, ids] : g[group])
        if (names.count(asciiLower(type)))
          for (auto& id : splitSemicolons(ids))
            if (!(skipRemoved && removed.count(id)))
              if (auto e = execOf(id)) return e;
    return std::nullopt;
  };
  if (auto e = firstOf("Default Applications", false)) return e;
  if (auto e = firstOf("Added Associations", true)) return e;
  for (const auto& d : dataDirsHomeFirst()) {
    auto cache = readGroups(d + "/applications/mimeinfo.cache");
    for (const auto& [type, ids] : cache["MIME Cache"])
      if (names.count(asciiLower(type)))
        for (auto& id : splitSemicolons(ids))
          if (!removed.count(id))
            if (auto e = execOf(id)) return e;
  }
  for (const auto& [id, path] : entries.byId) {
    if (removed.count(id)) continue;
    auto app = DesktopEntries::application(path);
    if (!app) continue;
    for (auto& t : splitSemicolons((*app)["MimeType"]))
      if (names.count(asciiLower(t))) return unescapeValue((*app)["Exec"]);
  }
  return std::nullopt;
}

}  // namespace

// Splits by the Windows command-line rules. Backslashes are literal unless a quote follows. 2n
// backslashes before a quote give n backslashes and toggle quoting, and 2n+1 give n backslashes
// and a literal quote, so a\\\"b gives a\"b. The have flag makes "" an empty argument.
std::vector<std::string> splitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  std::string cur;
  bool inQuotes = false, have = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        cur.append(n / 2, '\\');
        if (n % 2) {
          cur.push_back('"');
        } else {
          inQuotes = !inQuotes;
        }
      } else {
        cur.append(n, '\\');
        // The inner loop stopped on the first character after the backslashes, and the loop's ++i
        // would skip it otherwise.
        --i;
      }
      have = true;
      continue;
    }
    if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
      continue;
    }
    if ((c == ' ' || c == '\t') && !inQuotes) {
      if (have) args.push_back(cur);
      cur.clear();
      have = false;
      continue;
    }
    cur.push_back(c);
    have = true;
  }
  if (have) args.push_back(cur);
  return args;
}

std::string quoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// Splits by the quoting of the Exec key: inside double quotes, a backslash escapes ", `, $ and \.
// An unterminated quote returns an empty line, which value() reads as no command. Then %f, %F, %u
// and %U become %1 inside plain quotes, %% becomes %, and other codes are dropped with their
// argument left out once empty. "libreoffice --writer %U" gives: libreoffice --writer "%1".
std::string execToCommandLine(const std::string& exec) {
  // Split by the quoting rules of the Exec key.
  std::vector<std::string> args;
  std::string cur;
  bool inQuotes = false, have = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (inQuotes) {
      if (c == '\\' && i + 1 < exec.size() && std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        cur.push_back(exec[++i]);
      } else if (c == '"') {
        inQuotes = false;
      } else {
        cur.push_back(c);
      }
      continue;
    }
    if (c == '"') {
      inQuotes = have = true;
    } else if (c == ' ' || c == '\t') {
      if (have) args.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  if (inQuotes) return {};
  if (have) args.push_back(cur);

  std::string line;
  for (const auto& arg : args) {
    std::string out;
    bool file = false, dropped = false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        out.push_back(arg[i]);
        continue;
      }
      char code = arg[++i];
      if (code == '%') {
        out.push_back('%');
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        out += "%1";
        file = true;
      } else {
        dropped = true;  // %i, %c, %k and the deprecated codes
      }
    }
    if (out.empty() && dropped) continue;
    if (!line.empty()) line.push_back(' ');
    line += file ? "\"" + out + "\"" : quoteArgument(out);
  }
  return line;
}

namespace {

// The database, read again only when one of its files changes: a batch job asks for it several
// times, and reading it costs more than the rest of a one-record job.
std::shared_ptr<const MimeDatabase> mimeDatabase() {
  // The shared pointer lets a caller keep using a database that a later call has already replaced.
  static std::mutex mutex;
  static std::string loadedFor;
  static std::shared_ptr<const MimeDatabase> loaded;
  // The stamp holds path, inode, size and modification time of each existing file. A file that
  // appears or disappears changes the stamp as well. It is built outside the lock.
  std::string stamps;
  for (const auto& dir : dataDirsHomeFirst())
    for (const char* name : {"/mime/globs2", "/mime/types", "/mime/aliases"}) {
      struct stat st {};
      if (::stat((dir + name).c_str(), &st) != 0) continue;
      stamps += dir + name + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
                std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec) + ';';
    }
  std::lock_guard<std::mutex> hold(mutex);
  if (!loaded || stamps != loadedFor) {
    loaded = std::make_shared<const MimeDatabase>();
    loadedFor = stamps;
  }
  return loaded;
}

}  // namespace

// Lists user registry keys, then machine registry keys, then database extensions, then database
// types. A name found in more than one source appears once per source.
std::vector<ClassKey> ClassView::keys() const {
  std::vector<ClassKey> out;
  for (auto [root, source] : {std::pair{RegRoot::CurrentUser, ClassKey::Source::UserKeyTree},
                              std::pair{RegRoot::LocalMachine, ClassKey::Source::MachineKeyTree}}) {
    std::vector<std::string> names;
    // A registry tree that cannot be listed adds no keys and does not stop the others.
    if (registry().subkeys(root, kClassesKey, names) == kErrorSuccess)
      for (auto& n : names) out.push_back({n, source});
  }
  const auto database = mimeDatabase();
  const MimeDatabase& db = *database;
  for (const auto& [ext, type] : db.extensions) out.push_back({ext, ClassKey::Source::MimeDatabase});
  for (const auto& type : db.types) out.push_back({type, ClassKey::Source::MimeDatabase});
  return out;
}

// Registry keys give the default value of the key, or of key\subkey, only when it is a string.
// Database names starting with '.' give their type, and only without a subkey. Other names give
// their comment without a subkey, or an open command for shell\open\command in any case; any other
// subkey gives nothing.
std::optional<std::string> ClassView::value(const ClassKey& key, const std::string& subkey) const {
  if (key.source != ClassKey::Source::MimeDatabase) {
    RegRoot root = key.source == ClassKey::Source::UserKeyTree ? RegRoot::CurrentUser : RegRoot::LocalMachine;
    std::string path = std::string(kClassesKey) + "\\" + key.name + (subkey.empty() ? "" : "\\" + subkey);
    RegValue v;
    if (registry().queryValue(root, path, "", v) != kErrorSuccess || v.type != kRegSz) return std::nullopt;
    return v.data;
  }
  const auto database = mimeDatabase();
  const MimeDatabase& db = *database;
  if (!key.name.empty() && key.name[0] == '.') {
    if (!subkey.empty()) return std::nullopt;
    for (const auto& [ext, type] : db.extensions)
      if (asciiLower(ext) == asciiLower(key.name)) return type;
    return std::nullopt;
  }
  if (subkey.empty()) return db.comment(key.name);
  if (asciiLower(subkey) != kOpenCommand) return std::nullopt;
  auto exec = defaultApplicationExec(db.namesOf(key.name));
  if (!exec) return std::nullopt;
  std::string line = execToCommandLine(*exec);
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace platform
