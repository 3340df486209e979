/*
 * Carries out the uninstall in three passes that UninstMain runs in order after a Yes. The first
 * pass handles the desktop entries recorded under the user's settings key, the second the listed
 * files below the program directory, and the third the machine-wide registration values. Each pass
 * records what it did in result_, which report() turns into the final message. File removal works
 * through descriptors opened below the program directory without following links, and only a file
 * whose fingerprint still matches the list is unlinked. Folders go only when rmdir finds them
 * empty and they neither are nor hold the data folder.
 */
#include "setup/uninstaller.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/xdg.h"
#include "setup/installation.h"
#include "setup/installed_files.h"
#include "setup/setup_text.h"
#include "ui/host.h"

namespace setup {
namespace {

constexpr std::size_t kMaxDesktopEntry = 65536;
constexpr std::size_t kMaxNamesShown = 10;

// Splits at every '/' and keeps empty parts: "a/b" gives {"a","b"}, "a/" gives {"a",""} and ""
// gives {""}, so the result always has at least one part.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// Opens the first `count` folders of parts below rootFd without following links; -1 when one is
// missing, a link or no folder.
int openFolder(int rootFd, const std::vector<std::string>& parts, std::size_t count) {
  // Works on a duplicate so the caller's rootFd stays open, and each step closes the previous
  // descriptor. With count 0 the duplicate itself is returned, and the caller must close it; a
  // failed dup or openat ends the loop with -1.
  int fd = ::dup(rootFd);
  for (std::size_t i = 0; fd >= 0 && i < count; ++i) {
    int next = ::openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  return fd;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "Path=" of the "[Desktop Entry]" group, its escapes undone.
std::string desktopEntryPath(const std::string& text) {
  // Walks the text line by line, and each '[' line switches the current group, so a Path key in
  // another group is ignored. The first matching key in the group wins.
  bool inGroup = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup || !startsWith(line, "Path")) continue;
    std::size_t eq = line.find('=');
    // Only spaces may stand between "Path" and '=': "Path = x" matches, while "PathX=x" and
    // "Path[de]=x" do not.
    if (eq == std::string::npos || line.find_first_not_of(' ', 4) != eq) continue;  // another key
    std::size_t start = line.find_first_not_of(' ', eq + 1);
    std::string raw = start == std::string::npos ? std::string() : line.substr(start);
    std::string value;
    // Undoes backslash escapes: \n, \t, \r and \s become their characters, any other escaped
    // character stands for itself, and a lone trailing backslash is kept.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        value.push_back(raw[i]);
        continue;
      }
      char e = raw[++i];
      value.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 's' ? ' ' : e);
    }
    return value;
  }
  return {};
}

// Shows at most kMaxNamesShown names, each on its own line: with 12 names, the first 10 are
// followed by a line "...".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < kMaxNamesShown; ++i) out += "\n" + names[i];
  if (names.size() > kMaxNamesShown) out += "\n...";
  return out;
}

// A message with one or two "%s" filled in, whatever their length.
std::string formatted(const char* format, const std::string& a, const std::string& b = {}) {
  // A first snprintf with no buffer measures the length. The string then gets exactly n
  // characters, and the second call writes n+1 bytes, the last into the terminator slot
  // std::string keeps after size(). A format with one %s ignores the second argument; a negative
  // or zero n gives an empty string.
  int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
  return out;
}

// Logs every message before showing it, so the dump log has the text even when a headless Host
// answers.
int UninstMsgBox(unsigned style, const std::string& text) {
  app::Log("MsgBox <%s>\r\n", text.c_str());
  return ui::host().messageBox(text, text::kUninstallTitle, style);
}

}  // namespace

// lstat rejects links, non-regular files and anything over kMaxDesktopEntry bytes before the file
// is read. Both sides get a trailing slash, so "/opt/x" and "/opt/x/" compare equal; an entry
// without Path= never matches.
bool IsOurDesktopEntry(const std::string& path, const std::string& programDir) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kMaxDesktopEntry)
    return false;
  auto text = platform::readFile(path);
  if (!text) return false;
  std::string dir = desktopEntryPath(*text);
  return !dir.empty() && platform::withTrailingSlash(dir) == platform::withTrailingSlash(programDir);
}

// Both folders end in '/', which the prefix test in mayRemoveFolder and the comparisons with
// desktop entries and registry values rely on. An empty data folder stays empty and never passes
// through withTrailingSlash.
Uninstaller::Uninstaller(std::string programDir, std::string dataFolder)
    : programDir_(platform::withTrailingSlash(std::move(programDir))),
      dataFolder_(dataFolder.empty() ? std::string() : platform::withTrailingSlash(std::move(dataFolder))) {}

bool Uninstaller::mayRemoveFolder(const std::string& dir) const {
  // A folder may go unless the data folder lies at or below it. With dataFolder_ "/home/u/data/",
  // both "/home/u" and "/home/u/data" are refused, while "/home/u/dat" is allowed because
  // "/home/u/dat/" is no prefix.
  return dataFolder_.empty() || !startsWith(dataFolder_, platform::withTrailingSlash(dir));
}

void Uninstaller::removeDesktopEntries() {
  const std::string key = std::string(app::kOurKey) + "\\" + app::kSection;
  std::vector<platform::RegValue> values;
  platform::registry().values(platform::RegRoot::CurrentUser, key, values);
  // Empty when the user's applications folder is unknown, which turns off the upward cleanup of
  // group folders.
  const std::string applications = platform::userApplicationsDir().empty()
                                       ? std::string()
                                       : platform::withTrailingSlash(platform::userApplicationsDir());
  // Deletes a path only while it is still a regular desktop entry for this program directory, and
  // records only successful removals.
  auto removeEntry = [&](const std::string& path) {
    if (!IsOurDesktopEntry(path, programDir_)) return;
    if (platform::removeFile(path)) {
      app::Log("uninst: removed <%s>\r\n", path.c_str());
      result_.removedEntries.push_back(path);
    }
  };
  for (const auto& v : values) {
    if (v.type != platform::kRegSz || v.data.empty()) continue;
    // Only the first ten characters are compared, case-insensitively, so "uninstfile3" and
    // "UNINSTPATH12" both count and other values are skipped.
    bool file = ::strncasecmp(v.name.c_str(), "uninstfile", 10) == 0;
    bool folder = ::strncasecmp(v.name.c_str(), "uninstpath", 10) == 0;
    if (!file && !folder) continue;
    // The value goes once nothing of this installation is left at its place; an entry of another
    // installation keeps it.
    bool done = false;
    if (file) {
      removeEntry(v.data);
      // An entry kept because it belongs to another program directory still exists, so its value
      // stays.
      done = !platform::fileExists(v.data);
    } else if (DIR* d = ::opendir(v.data.c_str())) {
      // The slash-terminated form is the prefix for entry paths and the start of the upward rmdir
      // walk below. That walk stops at the first folder that cannot be removed and never reaches
      // the applications folder itself; an applications folder of "/" (size 1) turns the walk off.
      std::string group = platform::withTrailingSlash(v.data);
      std::vector<std::string> entries;
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // Takes only names longer than ".desktop" that end in it. Paths are collected first and
        // the directory is closed before anything is removed.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) entries.push_back(group + name);
      }
      ::closedir(d);
      bool hadOurs = false, left = false;
      for (const auto& entry : entries) {
        if (!IsOurDesktopEntry(entry, programDir_)) continue;
        hadOurs = true;
        removeEntry(entry);
        left = left || platform::fileExists(entry);
      }
      // A group folder with none of our entries keeps its value, even when it holds no entries at
      // all.
      done = hadOurs && !left;
      // The group folder and its parents go when empty, up to the applications folder.
      if (applications.size() > 1)
        for (std::string dir = group; startsWith(dir, applications) && dir.size() > applications.size();
             dir = platform::dirPart(platform::withoutTrailingSlash(dir)))
          if (::rmdir(dir.c_str()) != 0) break;
    } else {
      done = true;  // the folder is gone
    }
    // Values not done stay, so a later run looks at them again.
    if (done) platform::registry().deleteValue(platform::RegRoot::CurrentUser, key, v.name);
  }
}

void Uninstaller::removeInstalledFiles() {
  InstalledFiles list(programDir_);
  // A list that cannot be loaded, or a program directory that cannot be opened, sets listMissing
  // and touches no file.
  if (!list.load()) {
    app::Log("uninst: no list <%s>\r\n", list.listPath().c_str());
    result_.listMissing = true;
    return;
  }
  // All later opens are relative to this descriptor. openFolder refuses a link at every folder
  // level below it, so a removal never passes through a folder that has become a link.
  int root = ::open(programDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    result_.listMissing = true;
    return;
  }
  std::set<std::string> folders;  // below the program directory, that held listed files
  std::vector<InstalledFile> stillThere;  // could not be removed: a later run may try again
  for (const auto& f : list.files()) {
    std::vector<std::string> parts = split(f.path);
    // Records every ancestor folder of the file relative to the program directory: "a/b/c.txt"
    // adds "a" and "a/b", and the set drops duplicates across files.
    for (std::size_t n = 1; n < parts.size(); ++n) {
      std::string folder;
      for (std::size_t i = 0; i < n; ++i) folder += (i ? "/" : "") + parts[i];
      folders.insert(folder);
    }
    // Opens parts.size()-1 folders; for a top-level "x.txt" that is none, and the duplicate of
    // root serves as the folder.
    int dir = openFolder(root, parts, parts.size() - 1);
    if (dir < 0) continue;  // its folder is gone or became a link: nothing of ours to remove
    const char* leaf = parts.back().c_str();
    struct stat st;
    // AT_SYMLINK_NOFOLLOW examines a link itself, so a link in the file's place is not regular,
    // gets no fingerprint and is kept as changed.
    if (::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ::close(dir);
      continue;  // already gone
    }
    std::optional<std::uint64_t> now;
    if (S_ISREG(st.st_mode)) {
      int fd = ::openat(dir, leaf, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        // O_NOFOLLOW makes the open fail if the name became a link after fstatat, which also
        // leaves now empty.
        now = FingerprintOf(fd);
        ::close(fd);
      }
    }
    // Anything that is not a regular file with the recorded fingerprint is kept; only an exact
    // match is unlinked.
    if (!now || *now != f.fingerprint) {
      app::Log("uninst: kept changed <%s>\r\n", f.path.c_str());
      result_.changedFiles.push_back(f.path);
    } else if (::unlinkat(dir, leaf, 0) == 0) {
      result_.removedFiles.push_back(f.path);
    } else {
      app::Log("uninst: <%s> %s\r\n", f.path.c_str(), platform::systemErrorText(errno).c_str());
      result_.failedFiles.push_back(f.path);
      // Only failed unlinks go into the rewritten list, while changed files drop out of it, so a
      // later run retries just the failures.
      stillThere.push_back(f);
    }
    ::close(dir);
  }
  // Emptied folders, the deepest first; a folder with anything else in it stays.
  std::vector<std::string> deepestFirst(folders.begin(), folders.end());
  // Sorting by the number of slashes puts "a/b" before "a", so a child folder is tried before its
  // parent.
  std::sort(deepestFirst.begin(), deepestFirst.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') > std::count(b.begin(), b.end(), '/');
  });
  for (const auto& folder : deepestFirst) {
    // programDir_ ends in '/', so this forms the folder's full path for the data-folder test.
    if (!mayRemoveFolder(programDir_ + folder)) continue;
    std::vector<std::string> parts = split(folder);
    // AT_REMOVEDIR fails on a folder that is not empty; the result is not checked, so such a
    // folder simply stays.
    int dir = openFolder(root, parts, parts.size() - 1);
    if (dir < 0) continue;
    ::unlinkat(dir, parts.back().c_str(), AT_REMOVEDIR);
    ::close(dir);
  }
  ::close(root);
  // The list goes only when no unlink failed; otherwise it is replaced by one naming just the
  // failed files.
  if (stillThere.empty()) platform::removeFile(list.listPath());
  else platform::writeFileAtomic(list.listPath(), InstalledFiles::Format(stillThere));
  // rmdir succeeds only on an empty folder, so any file left behind keeps the program directory
  // and adds the "kept" line to the report.
  if (mayRemoveFolder(programDir_) && ::rmdir(programDir_.c_str()) == 0) result_.programDirRemoved = true;
}

void Uninstaller::removeRegistration() {
  auto& reg = platform::registry();
  const auto machine = platform::RegRoot::LocalMachine;
  platform::RegValue v;
  if (reg.queryValue(machine, kUninstallKey, "UninstallString", v) == platform::kErrorSuccess &&
      v.data == programDir_ + kUninstallProgram) {
    reg.deleteValue(machine, kUninstallKey, "DisplayName");
    reg.deleteValue(machine, kUninstallKey, "UninstallString");
    reg.deleteKey(machine, kUninstallKey);
    app::Log("uninst: uninstall entry removed\r\n");
  }
  // For each key, the default value (empty name) is compared after a trailing slash is added, and
  // only a match removes the value and the key.
  for (const char* name : {"DIR", "DIRM"}) {
    std::string key = std::string(app::kOurKey) + "\\" + name;
    platform::RegValue dir;
    if (reg.queryValue(machine, key, "", dir) == platform::kErrorSuccess && !dir.data.empty() &&
        platform::withTrailingSlash(dir.data) == programDir_) {
      reg.deleteValue(machine, key, "");
      reg.deleteKey(machine, key);
    }
  }
}

std::string Uninstaller::report() const {
  std::string product = std::string(text::kProductName) + " " + text::kProductVersion;
  std::string out = formatted(text::kUninstalled, product);
  // Sections are appended in a fixed order with blank lines between them. A missing list takes
  // precedence over the kept-folder line, since no file was touched then.
  if (!result_.changedFiles.empty()) out += std::string("\n\n") + text::kUninstallChangedKept + listed(result_.changedFiles);
  if (!result_.failedFiles.empty()) out += std::string("\n\n") + text::kUninstallFailed + listed(result_.failedFiles);
  if (result_.listMissing) out += "\n\n" + formatted(text::kUninstallNoList, programDir_);
  else if (!result_.programDirRemoved) out += "\n\n" + formatted(text::kUninstallDirKept, programDir_);
  return out;
}

int UninstMain() {
  app::DumpLog& log = app::dumpLog();
  // The log starts before the question, so a declined run is logged too.
  log.setPath(platform::joinPath(platform::tempDir(), kDumpFileName));
  log.setProgramLabel("UNINST");
  log.start();
  const std::string programDir = platform::programDir();
  app::Log("uninst: ApplicationDir=<%s>\r\n", programDir.c_str());

  std::string product = std::string(text::kProductName) + " " + text::kProductVersion;
  // kDefButton2 makes the second button, No, the default, so a script without an answer declines
  // and the program returns 1.
  if (UninstMsgBox(app::kMbQuestionYesNo | ui::mb::kDefButton2, formatted(text::kUninstallQuestion, product, programDir)) !=
      ui::IDYES) {
    app::Log("uninst: declined\r\n");
    log.flush();
    return 1;
  }
  // Read before the passes, so mayRemoveFolder can protect the data folder and every folder
  // holding it.
  std::string dataFolder = app::MyReadProfileStr(app::kSection, "datapath", app::kPathMax + 1, false);
  Uninstaller uninstaller(programDir, dataFolder);
  uninstaller.removeDesktopEntries();
  uninstaller.removeInstalledFiles();
  uninstaller.removeRegistration();
  UninstMsgBox(app::kMbInformation, uninstaller.report());
  app::Log("uninst: end\r\n");
  log.flush();
  return 0;
}

}  // namespace setup
