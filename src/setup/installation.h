// What one run of the installer works with, and the names of the kit and of the installed
// programs on this platform (the Windows program files of the kit keep their role under the
// names a Linux program directory has: "tarnovw" for TARNOVW.EXE, and so on).
#pragma once
#include <string>
#include <vector>

namespace setup {

inline constexpr const char* kArchiveNormal = "TARNOVW.001";
inline constexpr const char* kArchiveVariant1 = "TARNOVW.M01";
inline constexpr const char* kArchiveVariant2 = "TARNOVW.M02";
inline constexpr const char* kVariantMarker = "ROZADIZOD.ID";
inline constexpr const char* kPmode2Marker = "pmode2";
inline constexpr const char* kMainProgram = "tarnovw";              // TARNOVW.EXE
inline constexpr const char* kLauncherProgram = "tarnovacc";        // TARNOVACC.EXE
inline constexpr const char* kVariantLauncherProgram = "rozadizod";  // ROZADIZOD.EXE
inline constexpr const char* kUninstallProgram = "uninst";          // uninst.exe
inline constexpr const char* kFormsInstaller = "FORMINST.EXE";
inline constexpr const char* kFormsArchive = "FORMS.001";
inline constexpr const char* kLicenseFile = "LIZENZ.RTF";
inline constexpr const char* kFrontEnd = "TARNOVACC.MDE";
inline constexpr const char* kVariantFrontEnd = "ROZADIZOD.MDE";
inline constexpr const char* kGroupNormal = "VELMARK/TARNOVW";
inline constexpr const char* kGroupVariant = "ZEPRA10";
inline constexpr const char* kSetupMutex = "TarnovSetupPrevInstanceMutexName";
inline constexpr const char* kDumpFileName = "tnvdumps.txt";
inline constexpr std::size_t kProgramDirMax = 260;

// One word processor of the editor list: its class key name and what the list shows.
struct EditorEntry {
  std::string keyName;
  std::string shown;
};

// Install states.
enum InstallState : int {
  kStateNone = 0,
  kStateDirectory = 1,
  kStateInstall = 2,
  kStateGroup = 3,
  kStateEnd = 4,
  kStateQuit = 100,
};

struct Installation {
  std::string installDir;  // setup's own folder, ending in '/'
  bool variant = false;    // "TARNOVW.M01" lies beside setup
  std::string programDir;  // proposed, then chosen; ending in '/'
  std::string iniPath;     // the settings file TARNOVW.INI
  std::vector<EditorEntry> editors;
  int editorSelection = 0;

  // AppendStartMenu: the running link number and the group folder stored last.
  int linkNumber = 0;
  std::string lastGroupFolder;

  std::string firstArchive() const { return variant ? kArchiveVariant1 : kArchiveNormal; }
  std::string group() const { return variant ? kGroupVariant : kGroupNormal; }
};

}  // namespace setup
