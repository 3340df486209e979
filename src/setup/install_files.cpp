/*
 * Carries out the installation after the agreement: InstallFiles removes unchanged old templates
 * and leftover temporary files, unpacks the kit archives, writes the first settings, runs the
 * forms installer, sets the language marker and creates the uninstall registry entry, stopping
 * with 0 at the first failure. The unpacker's member observer appends each unpacked member to
 * Installation::installed. RecordInstalledFiles merges that vector into the program directory's
 * file list and clears it, so it can run after each step without adding a file twice. The list's
 * fingerprints decide which old templates may be removed and, through the keep rule, which files
 * are backed up before they are replaced.
 */
#include "setup/install_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "setup/cmd_exec.h"
#include "setup/installed_files.h"
#include "setup/lha_unpack.h"
#include "setup/setup_dirs.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"
#include "ui/host.h"

namespace setup {
namespace {

// Uses lstat, so a link is left alone. Only a regular file without the owner's write bit is
// changed: that bit is added and the other permission bits (masked to 07777) are kept.
void makeWritable(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

// Compares everything after the last dot, ignoring case: "A.xfr" matches "XFR", "A.XFR.bak" does
// not, and a name without a dot never matches.
bool hasExtension(const std::string& name, const char* ext) {
  auto dot = name.find_last_of('.');
  return dot != std::string::npos && ::strcasecmp(name.c_str() + dot + 1, ext) == 0;
}

bool contains751(const std::string& name) { return name.find("751") != std::string::npos; }

// Asks for a disk until the file is there. An answer script cannot insert disks: without a person,
// an OK that changed nothing counts as cancel, so an unattended run never waits forever.
bool askUntilPresent(const std::string& path, const char* message) {
  while (!platform::fileExists(path)) {
    if (SetupMsgBox(app::kMbExclamation | ui::mb::kOkCancel, "%s", message) != ui::IDOK) return false;
    if (!ui::host().interactive() && !platform::fileExists(path)) return false;
  }
  return true;
}

// A setup that was interrupted leaves its members' temporary files ("<name>.~tnv" and six hex
// digits) beside them; the next setup removes them (regular files only, links never followed).
void removeStaleMemberFiles(const std::string& folder, int depth) {
  // The folder must end in '/', since each path is folder + name. A folder that cannot be opened
  // is skipped without a message.
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> stale, folders;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + name;
    struct stat st;
    // Because lstat is used, a link to a directory is neither entered nor removed.
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(path + "/");
      continue;
    }
    // The name must end in ".~tnv" plus exactly six lowercase hex digits, which is 11 characters
    // from the mark's start. "a.dbf.~tnv00ff3c" qualifies; "a.dbf.~tnv00FF3C" and
    // "a.dbf.~tnv00ff3" do not.
    auto mark = name.rfind(".~tnv");
    if (S_ISREG(st.st_mode) && mark != std::string::npos && name.size() == mark + 11 &&
        name.find_first_not_of("0123456789abcdef", mark + 5) == std::string::npos)
      stale.push_back(path);
  }
  ::closedir(d);
  // Removal happens only after the listing is complete and the directory closed.
  for (const auto& path : stale) {
    app::Log("InstallFiles: stale <%s> removed\r\n", path.c_str());
    platform::removeFile(path);
  }
  // Depth 0 is the program directory, and subfolders are entered down to depth 8, so at most nine
  // levels are cleaned.
  if (depth < 8)
    for (const auto& f : folders) removeStaleMemberFiles(f, depth + 1);
}

}  // namespace

// Looks only directly in the program directory, for .XFR or .FRM names containing "751". Names are
// collected first and each is checked with lstat, so links and folders with such names stay.
void RemoveOldTemplates(const std::string& programDir) {
  InstalledFiles list(programDir);
  list.load();
  DIR* d = ::opendir(programDir.c_str());
  if (!d) return;
  std::vector<std::string> doomed;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if ((hasExtension(name, "XFR") || hasExtension(name, "FRM")) && contains751(name)) doomed.push_back(name);
  }
  ::closedir(d);
  for (const auto& name : doomed) {
    std::string path = programDir + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Only an old template as a setup installed it goes; one the user made or changed stays.
    if (!InstalledUnchanged(list.files(), programDir, name)) {
      app::Log("RemoveOldTemplates: <%s> kept (not installed or changed)\r\n", name.c_str());
      continue;
    }
    makeWritable(path);
    platform::removeFile(path);
  }
}

namespace {

// An archive that unpacked without error but brought no program (an empty or cut archive) is a
// failed installation, never "Programm erfolgreich installiert.".
bool installedProgram(const Installation& inst, const LhaUnpacker& unpacker) {
  // kMainProgram is matched against the names the member observer pushed into inst.installed.
  if (std::find(inst.installed.begin(), inst.installed.end(), kMainProgram) != inst.installed.end()) return true;
  app::Log("unpack: no <%s> in the archives\r\n", kMainProgram);
  SetupMsgBox(app::kMbExclamation, text::kCannotUnpack, inst.programDir.c_str(), unpacker.stage());
  return false;
}

}  // namespace

// Returns 1 on success and 0 after a failure whose message was shown. The observer records every
// member that was unpacked, even when a later archive fails.
int UnpackArchives(Installation& inst) {
  LhaUnpacker unpacker;
  unpacker.setMemberObserver([&inst](const std::string& member) { inst.installed.push_back(member); });
  // A file the user changed or made is copied to the backup folder before it is replaced.
  unpacker.setKeepRule(KeepRuleFor(inst.programDir));
  // Unpack reports success as 1; any other value shows the cannot-unpack message with the stage
  // the unpacker reached. The backup flag is false for the first archives and true only for the
  // second variant archive.
  auto unpack = [&](const char* archive, bool backup) {
    int r = unpacker.Unpack(inst.installDir, inst.programDir, archive, backup);
    if (r != 1) SetupMsgBox(app::kMbExclamation, text::kCannotUnpack, inst.programDir.c_str(), unpacker.stage());
    return r == 1;
  };
  // A normal kit is a single archive. After it succeeds, a variant marker left by an earlier
  // installation is removed.
  if (!inst.variant) {
    app::Log("unpack prg1: <%s>\r\n", (inst.installDir + kArchiveNormal).c_str());
    if (!unpack(kArchiveNormal, false)) return 0;
    if (!installedProgram(inst, unpacker)) return 0;
    std::string marker = inst.programDir + kVariantMarker;
    makeWritable(marker);
    platform::removeFile(marker);
    return 1;
  }
  // The two variant archives may turn up in either order. Each pass unpacks whichever one is
  // present and not yet done, then asks for a disk. Example: if only M02 is present at first, it
  // is unpacked, the next disk is asked for, and then M01 follows.
  bool done1 = false, done2 = false;
  for (;;) {
    if (!done1 && platform::fileExists(inst.installDir + kArchiveVariant1)) {
      app::Log("unpack prg1: <%s>\r\n", (inst.installDir + kArchiveVariant1).c_str());
      if (!unpack(kArchiveVariant1, false)) return 0;
      done1 = true;
    }
    if (!done2 && platform::fileExists(inst.installDir + kArchiveVariant2)) {
      app::Log("unpack prg2: <%s>\r\n", (inst.installDir + kArchiveVariant2).c_str());
      if (!unpack(kArchiveVariant2, true)) return 0;
      done2 = true;
    }
    if (done1 && done2) break;
    // Only the state "first done, second missing" asks for the access disk; every other state asks
    // for the next disk.
    const char* message = done1 && !done2 ? text::kInsertAccessDisk : text::kInsertNextDisk;
    if (SetupMsgBox(app::kMbExclamation | ui::mb::kOkCancel, "%s", message) != ui::IDOK) return 0;
    // An answer script cannot change disks: an OK that brought nothing new ends the wait.
    bool newDisk = (!done1 && platform::fileExists(inst.installDir + kArchiveVariant1)) ||
                   (!done2 && platform::fileExists(inst.installDir + kArchiveVariant2));
    if (!ui::host().interactive() && !newDisk) return 0;
  }
  if (!installedProgram(inst, unpacker)) return 0;
  // The empty variant marker is written only after both archives and the program check have
  // succeeded, and it is then listed like an unpacked member.
  if (!platform::writeFileAtomic(inst.programDir + kVariantMarker, "")) {
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, (inst.programDir + kVariantMarker).c_str());
    return 0;
  }
  inst.installed.push_back(kVariantMarker);
  return 1;
}

// Fails when there is no config folder or no settings file path; both cases show the same message
// naming PathNameProfile_0.
bool WriteFirstSettings(Installation& inst) {
  // The settings file: its folder made, an old one in the program directory moved over.
  app::Settings where;
  where.programDir = inst.programDir;
  std::string folder = platform::configDir();
  if (folder.empty()) {
    app::Log("InstallFiles: err - PathNameProfile[0]=0\r\n");
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, "PathNameProfile_0");
    return false;
  }
  CreateAppDir(inst, folder);
  if (!app::LocateIniFile(where) || where.iniPath.empty()) {
    app::Log("InstallFiles: err - PathNameProfile[0]=0\r\n");
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, "PathNameProfile_0");
    return false;
  }
  inst.iniPath = where.iniPath;
  app::settings().iniPath = inst.iniPath;

  app::Log("WriteChk\r\n");
  platform::IniFile ini(inst.iniPath);
  // The editor key is taken at inst.editorSelection, which InstDirDialog keeps within the list.
  // With no editors, ED1 is written empty.
  std::string editor = inst.editors.empty() ? std::string() : inst.editors[static_cast<std::size_t>(inst.editorSelection)].keyName;
  // ED1 gets the chosen editor and ED2 to ED10 are written empty, which clears entries an earlier
  // installation left.
  for (int i = 1; i <= 10; ++i) {
    if (!ini.writeString(app::kSection, "ED" + std::to_string(i), i == 1 ? editor : std::string())) {
      SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, inst.iniPath.c_str());
      return false;
    }
  }
  // The program directory goes to DIRM for the variant and to DIR otherwise. A failure here names
  // the settings file in its message.
  if (!app::MyWriteReg(platform::RegRoot::LocalMachine, inst.variant ? "DIRM" : "DIR", "", inst.programDir, true)) {
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, inst.iniPath.c_str());
    return false;
  }
  app::Log("WriteProf\r\n");
  // pmode is "2" when a pmode2 file lies beside setup, and "0" otherwise.
  std::string pmode = platform::fileExists(inst.installDir + kPmode2Marker) ? "2" : "0";
  if (!ini.writeString(app::kSection, "pmode", pmode)) {
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, inst.iniPath.c_str());
    return false;
  }
  return true;
}

// Merges inst.installed into the existing list, where a file listed before only gets its new
// fingerprint, then clears the vector. A failed save is only logged.
void RecordInstalledFiles(Installation& inst) {
  if (inst.installed.empty()) return;
  InstalledFiles list(inst.programDir);
  list.load();
  for (const auto& path : inst.installed) list.add(path);
  inst.installed.clear();
  if (!list.save()) app::Log("InstalledFiles: <%s> not written\r\n", list.listPath().c_str());
}

int InstallFiles(Installation& inst) {
  app::Log("InstallFiles\r\n");
  app::Log("ApplicationDir: <%s>\r\n", inst.programDir.c_str());
  RemoveOldTemplates(inst.programDir);
  removeStaleMemberFiles(inst.programDir, 0);

  int unpacked = UnpackArchives(inst);
  RecordInstalledFiles(inst);  // what was unpacked stays listed, also after a failure
  // Runs whether or not unpacking succeeded, so after the variant disks it asks for the first one
  // again. A cancel fails the installation even after a good unpack.
  bool kitBack = askUntilPresent(inst.installDir + inst.firstArchive(), text::kInsertDisk1);
  if (unpacked != 1 || !kitBack) return 0;

  if (!WriteFirstSettings(inst)) return 0;

  app::Log("SetupFrm\r\n");
  // The program directory is passed in quotes. Both err and exitCode must be 0 for success.
  std::string parameters = "/SP- /VERYSILENT /DIR=\"" + inst.programDir + "\"";
  long exitCode = 0;
  long err = CmdExecWait(kFormsInstaller, parameters, &exitCode);
  // The detail shows err in hex and the exit code in decimal, for example "FORMINST.EXE ERR (x2,
  // 0)" for err 2 and exit code 0.
  if (err != 0 || exitCode != 0) {
    char detail[300];
    std::snprintf(detail, sizeof detail, "%s ERR (x%lX, %ld)", kFormsInstaller, static_cast<unsigned long>(err),
                  exitCode);
    SetupMsgBox(app::kMbExclamation, text::kCannotRun, kFormsInstaller, detail);
    return 0;
  }

  // The language marker of the installed program.
  if (platform::writeFileAtomic(inst.programDir + "Ger", "Ger")) inst.installed.push_back("Ger");
  // The "Ger" marker is recorded only when its write succeeded; a failed write does not stop the
  // installation.
  RecordInstalledFiles(inst);
  // Markers of the other languages are removed, so "Ger" is the one left.
  for (const char* other : {"Eng", "Ned"}) {
    std::string path = inst.programDir + other;
    if (platform::fileExists(path)) {
      makeWritable(path);
      platform::removeFile(path);
    }
  }

  std::string name = std::string(text::kProductName) + " " + text::kProductVersion;
  // The key is created first, and both values are written only if that returned kErrorSuccess. Any
  // failure ends the installation with 0.
  bool ok = platform::registry().createKey(platform::RegRoot::LocalMachine, kUninstallKey) == platform::kErrorSuccess &&
            app::MyWriteReg(platform::RegRoot::LocalMachine, kUninstallKey, "DisplayName", name, false) &&
            app::MyWriteReg(platform::RegRoot::LocalMachine, kUninstallKey, "UninstallString",
                            inst.programDir + kUninstallProgram, false);
  if (!ok) {
    SetupMsgBox(app::kMbExclamation, text::kCannotWriteFile, "REGISTRY UNINSTAL");
    return 0;
  }
  return 1;
}

}  // namespace setup
