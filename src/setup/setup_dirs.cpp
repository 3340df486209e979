/*
 * Finds setup's own folder and the proposed program directory, then checks and creates the
 * directory the user names. DetermineInstallDir fills inst.installDir and inst.variant, which
 * SetUpDirs, CheckProgramDir and CreateAppDir then read, so it has to run first. SetUpDirs settles
 * inst.programDir as the proposal. CheckProgramDir turns the given name into a normalized absolute
 * path and rejects it with a message. CreateAppDir makes the path, replaces it by the form getcwd
 * reports and changes back into the installation folder.
 */
#include "setup/setup_dirs.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"

namespace setup {
namespace {

// Only spaces and tabs count as blanks, so a name of nothing but blanks comes back empty.
std::string trimmed(const std::string& s) {
  auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Returns an empty string when getcwd fails, for example when the path is longer than PATH_MAX;
// callers treat that as unknown.
std::string currentDir() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// "a/./b/../c" as "a/c", without asking the file system.
std::string lexicallyNormal(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  // Each '/' ends a part. Empty parts from a leading slash or "//" are skipped, and ".." with
  // nothing left to remove is dropped, so "/../x/./y//" gives "/x/y/".
  while (pos <= path.size()) {
    auto slash = path.find('/', pos);
    std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  // The result is always absolute and ends in '/'; an empty path gives "/".
  std::string out = "/";
  for (const auto& p : parts) out += p + "/";
  return out;
}

// The nearest folder of the path that exists.
std::string existingAncestor(std::string dir) {
  while (dir.size() > 1 && !platform::isDirectory(dir)) dir = platform::dirPart(platform::withoutTrailingSlash(dir));
  // Each turn strips the last component until a directory is found or only one character is left.
  return dir.empty() ? "/" : dir;
}

}  // namespace

bool DetermineInstallDir(Installation& inst) {
  inst.installDir = platform::programDir();
  // When the program's own folder is unknown, setup's working directory stands in for it.
  if (inst.installDir.empty() || inst.installDir == "./") {
    std::string cwd = currentDir();
    if (cwd.empty()) return false;
    inst.installDir = platform::withTrailingSlash(cwd);
  }
  // The variant is chosen only by whether its archive lies in the kit folder.
  inst.variant = platform::fileExists(inst.installDir + kArchiveVariant1);
  return true;
}

std::string DefaultProgramDir() {
  std::string home = platform::homeDir();
  return home.empty() ? std::string() : platform::withTrailingSlash(home) + "VELMARK/TARNOVW/";
}

std::string ReadEarlierProgramDir(bool variant) {
  std::string dir = app::MyReadReg(platform::RegRoot::LocalMachine, variant ? "DIRM" : "DIR", "", kProgramDirMax,
                                   true, true);
  return dir.empty() ? dir : platform::withTrailingSlash(dir);
}

bool SetUpDirs(Installation& inst) {
  app::Log("SetUpDirs:\r\nApplicationDir=<%s>\r\nCurrDir=<%s>\r\n", inst.programDir.c_str(), currentDir().c_str());
  // The kit is checked before the proposal is touched, so a wrong disk stops setup here.
  if (!platform::fileExists(inst.installDir + inst.firstArchive())) {
    SetupMsgBox(app::kMbExclamation, text::kWrongDisk, inst.firstArchive().c_str());
    return false;
  }
  // An earlier directory is kept only if the main program is still in it.
  if (!inst.programDir.empty() && !platform::fileExists(inst.programDir + kMainProgram)) {
    app::Log("ApplicationDir - not our dir\r\n");
    inst.programDir.clear();
  }
  if (inst.programDir.empty()) inst.programDir = DefaultProgramDir();
  return true;
}

bool CheckProgramDir(const Installation& inst, std::string& dir) {
  dir = trimmed(dir);
  if (dir.empty()) return false;
  std::string given = dir;
  // "~" and "~/" both map to the home folder, and "~/x" maps to home plus "x".
  if (dir == "~" || dir.rfind("~/", 0) == 0) {
    std::string home = platform::homeDir();
    if (home.empty()) {
      SetupMsgBox(app::kMbExclamation, text::kBadDirectoryName, given.c_str());
      return false;
    }
    dir = platform::withTrailingSlash(home) + (dir.size() > 2 ? dir.substr(2) : std::string());
  } else if (dir[0] != '/') {
    // A relative name is taken below the installation folder.
    dir = inst.installDir + dir;
  }
  dir = lexicallyNormal(dir);
  // The length is measured after normalizing, trailing '/' included; the root itself is refused.
  bool usable = dir.size() <= kProgramDirMax && dir != "/";
  for (unsigned char c : dir)
    if (c < 0x20 || c == 0x7F) usable = false;
  std::size_t start = 0;
  // The normalized form ends in '/', so each find lands on a slash. The leading slash makes the
  // first part empty, and any part longer than NAME_MAX refuses the name.
  while (usable && start < dir.size()) {
    auto slash = dir.find('/', start);
    if (slash - start > NAME_MAX) usable = false;
    start = slash + 1;
  }
  if (!usable) {
    SetupMsgBox(app::kMbExclamation, text::kBadDirectoryName, given.c_str());
    return false;
  }
  // A disk is a file system whose free space can be read and that takes files.
  struct statvfs fs;
  // The directory may not exist yet, so the free-space query goes to its nearest existing
  // ancestor.
  std::string probe = existingAncestor(dir);
  if (::statvfs(probe.c_str(), &fs) != 0 || (fs.f_flag & ST_RDONLY)) {
    SetupMsgBox(app::kMbExclamation, text::kNotAHardDisk, dir[0]);
    return false;
  }
  return true;
}

bool CreateAppDir(const Installation& inst, std::string& dir) {
  app::Log("CreateAppDir..\r\n");
  dir = platform::withTrailingSlash(dir);
  if (!platform::isDirectory(dir)) {
    if (!platform::makeDirs(dir)) {
      SetupMsgBox(app::kMbExclamation, text::kCannotCreateDirectory, dir.c_str());
      return false;
    }
  }
  // Entering the directory and reading the working directory back gives the full path as the
  // system reports it.
  if (::chdir(dir.c_str()) != 0) {
    SetupMsgBox(app::kMbExclamation, text::kBadDirectoryName, dir.c_str());
    return false;
  }
  std::string full = currentDir();
  if (!full.empty()) dir = platform::withTrailingSlash(full);
  // A failed return is not reported here.
  if (::chdir(inst.installDir.c_str()) != 0) {
    // The installation directory vanished (a removed medium): later steps say so.
  }
  app::Log("CreateAppDir OK <%s>\r\n", dir.c_str());
  return true;
}

}  // namespace setup
