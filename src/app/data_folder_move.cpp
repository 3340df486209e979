/*
 * Moves the user's data files out of the program directory into the data folder. MoveDataFiles
 * resolves both folders and stops when they are the same; a Mover then copies instead of moving
 * when the program directory is not writable. The "demodata" tree is moved first, recursively, and
 * only then the loose files of the listed extensions, after a yes/no question. Each failure is
 * logged and the user is asked whether to go on; a no ends the whole run.
 */
#include "app/data_folder_move.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace app {
namespace {

// %s receives the path or name of the file or folder that failed.
constexpr const char* kCannotMove =
    "Die Datendatei kann nicht verschoben werden.\n< %s >\nSie muss später manuell verschoben werden.\n Wollen "
    "Sie mit den weiteren Dateien fortfahren?";
constexpr const char* kMoveQuestion =
    "Einige Datendateien befinden sich im Programmverzeichnis.\nSollen sie in das Verzeichnis '%s' verschoben "
    "werden?";

// The extensions of the file groups that move: data files, reports, workbooks, tester logs.
constexpr const char* kMovedExtensions[] = {"pp", "pt", "p2", "ps", "pm", "rtf", "xls", "log"};

// Only folders and regular files are listed; lstat reports a symbolic link as a link, so links are
// skipped.
struct Entry {
  std::string name;
  bool folder = false;
};

// dir must end with a slash, since names are appended to it; the list is sorted by name so the
// files are handled in a fixed order.
std::vector<Entry> entriesOf(const std::string& dir) {
  std::vector<Entry> list;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return list;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::lstat((dir + name).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) list.push_back({name, true});
    else if (S_ISREG(st.st_mode)) list.push_back({name, false});
  }
  ::closedir(d);
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return list;
}

// When realpath fails the path is kept as given; both results end with a slash, so the later
// comparison of program and data folder matches.
std::string canonical(const std::string& dir) {
  char buffer[PATH_MAX];
  return ::realpath(dir.c_str(), buffer) ? platform::withTrailingSlash(buffer) : platform::withTrailingSlash(dir);
}

// Moves one file (replacing the target in one step), or copies it when the source must stay.
bool transfer(const std::string& from, const std::string& to, bool copyOnly) {
  // rename replaces an existing target; only a cross-device failure (EXDEV) falls back to copy and
  // delete, any other error fails.
  if (copyOnly) return platform::copyFile(from, to);
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  return platform::copyFile(from, to) && platform::removeFile(from);
}

class Mover {
 public:
  // copyOnly_ is set when the process may not write the program directory, so sources are left in
  // place.
  Mover(std::string programDir, std::string dataFolder)
      : programDir_(std::move(programDir)), dataFolder_(std::move(dataFolder)),
        copyOnly_(::access(programDir_.c_str(), W_OK) != 0) {}

  // The sample data tree; false when the user stopped.
  bool moveTree(const std::string& from, const std::string& to) {
    // When the target folder cannot be made, no file of this level is transferred, but subfolders
    // are still tried.
    bool whole = platform::makeDirs(to);
    for (const Entry& e : entriesOf(from)) {
      if (e.folder) {
        if (!moveTree(from + e.name + "/", to + e.name + "/")) return false;
        continue;
      }
      if (!whole || !transfer(from + e.name, to + e.name, copyOnly_)) whole = false;
    }
    // The source folder is removed only when everything below it moved; a subtree that failed and
    // was skipped leaves rmdir failing and this level counts as failed.
    if (whole && !copyOnly_ && ::rmdir(from.c_str()) != 0) whole = false;
    if (whole) return true;
    Log("MoveDataFiles failed <%s>\r\n", from.c_str());
    // Yes carries on with the remaining entries and files.
    return MsgBox(kMbQuestionYesNo, kCannotMove, platform::withoutTrailingSlash(from).c_str()) == ui::IDYES;
  }

  void moveLooseFiles() {
    std::vector<std::string> names;
    for (const Entry& e : entriesOf(programDir_)) {
      if (e.folder || !belongsToAGroup(e.name)) continue;
      names.push_back(e.name);
    }
    if (names.empty()) return;
    if (MsgBox(kMbQuestionYesNo, kMoveQuestion, lastTwoComponents(dataFolder_).c_str()) != ui::IDYES) return;
    for (const std::string& name : names) {
      std::string from = programDir_ + name, to = dataFolder_ + name;
      // Adds the owner's write bit to the source and keeps its other permission bits.
      if (!copyOnly_) ::chmod(from.c_str(), modeOf(from) | S_IWUSR);
      bool ok = true;
      // A no to overwriting counts as a failed file and leads to the continue question.
      if (platform::fileExists(to)) ok = MsgBox(kMbQuestionYesNo, msg::kOverwriteQuestion, to.c_str()) == ui::IDYES;
      if (ok) ok = transfer(from, to, copyOnly_);
      Log("MoveDataFiles <%s> %s\r\n", name.c_str(), ok ? "OK" : "failed");
      if (!ok && MsgBox(kMbQuestionYesNo, kCannotMove, name.c_str()) != ui::IDYES) return;
    }
  }

  bool copyOnly() const { return copyOnly_; }

 private:
  // SETFAX.RTF stays in any case; a name with no dot after its first character, like ".log", is
  // not part of a group.
  static bool belongsToAGroup(const std::string& name) {
    if (platform::equalsNoCase(name, "SETFAX.RTF")) return false;
    if (name.find('.', 1) == std::string::npos) return false;
    std::string ext = platform::extensionOf(name);
    for (const char* e : kMovedExtensions)
      if (platform::equalsNoCase(ext, e)) return true;
    return false;
  }
  // Only permission bits; 0644 when stat fails.
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0644;
  }
  // "VELMARK/TARNOVW" of "/home/anna/Dokumente/VELMARK/TARNOVW/".
  static std::string lastTwoComponents(const std::string& folder) {
    std::string f = platform::withoutTrailingSlash(folder);
    size_t last = f.find_last_of('/');
    // Tracing "/a/b/c/": f is "/a/b/c", last is 4, before is 2, result "b/c"; a single component
    // such as "/c" or "c" comes back whole.
    if (last == std::string::npos || last == 0) return f;
    size_t before = f.find_last_of('/', last - 1);
    return before == std::string::npos ? f : f.substr(before + 1);
  }

  std::string programDir_, dataFolder_;
  bool copyOnly_;
};

}  // namespace

void MoveDataFiles(const std::string& programDir, const std::string& dataFolder) {
  // Empty or one-character paths, such as "/", do nothing.
  if (programDir.size() < 2 || dataFolder.size() < 2) return;
  std::string prog = canonical(programDir), data = canonical(dataFolder);
  if (prog == data) return;
  Mover mover(prog, data);
  Log("MoveDataFiles <%s> -> <%s>%s\r\n", prog.c_str(), data.c_str(), mover.copyOnly() ? " (copy)" : "");
  // When the user stops during the demodata tree, the loose files are not offered either.
  if (platform::isDirectory(prog + "demodata") && !mover.moveTree(prog + "demodata/", data + "demodata/")) return;
  mover.moveLooseFiles();
}

}  // namespace app
