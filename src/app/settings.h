// The settings store: a few switches in the INI file TARNOVW.INI (section [TARNOVW]), everything
// else in the key tree below Software\TNV_TNV\TARNOVW of the current user, every registry write
// mirrored into the INI file as a readable copy that is never read back.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace app {

inline constexpr const char* kSection = "TARNOVW";
inline constexpr const char* kOurKey = "Software\\TNV_TNV";
inline constexpr const char* kOldKey = "Software\\Tarnovw";
inline constexpr int kRecentEntries = 21;  // entry 0 the folder, 1..20 the recent files
inline constexpr int kPathMax = 260;

using platform::RegRoot;

// Registry functions with their log lines. Results: 1 success, 0 failure.
int MyWriteReg(RegRoot root, const std::string& keyName, const std::string& valueName, const std::string& text,
               bool underOurKey);
// Reads a REG_SZ value; "" when the key or value is missing or of another type.
std::string MyReadReg(RegRoot root, const std::string& keyName, const std::string& valueName, size_t size,
                      bool tryOldKey, bool underOurKey);
int MyDeleteReg(RegRoot root, const std::string& keyName, bool wholeTree);
int DeleteKeyTree(RegRoot root, const std::string& keyName);
// Writes "## REG COPY ONLY ## value" into the INI file, then the value into
// HKCU\Software\TNV_TNV\<section>\<key>. Returns what MyWriteReg returns.
int MyWriteProfile(const std::string& section, const std::string& key, const std::string& value);
// A setting from the INI file (fromIni) or from HKCU\Software\TNV_TNV\<section>, cut to size-1.
std::string MyReadProfileStr(const std::string& section, const std::string& key, size_t size, bool fromIni);
// Its leading decimal integer (0 when none).
long MyReadProfileInt(const std::string& section, const std::string& key, bool fromIni);
// The registry dump of the service log: both trees below Software\TNV_TNV into the dump log.
void DumpRegistry();

// Characters below 0x20, 0xFF and "|?*<>" (and '\\', which is no separator here) become '_' in the
// file name part; the '/' separators of the path stay.
std::string ReplaceUnsafePathChars(const std::string& path);

// The recent lists and file groups.
enum class FileGroup { DataFiles = 0, Reports = 1, Workbooks = 2, TesterLogs = 3 };
using RecentList = std::array<std::string, kRecentEntries>;

// Everything the settings store holds while the program runs.
struct Settings {
  std::string programDir;    // with trailing '/'
  std::string iniPath;       // TARNOVW.INI; "" when no settings location could be found
  bool variantM = false;     // "ROZADIZOD.ID" in the program directory: key DIRM instead of DIR
  std::string installDir;    // HKLM\Software\TNV_TNV\DIR default value, as read
  int comPortIndex = 0;      // comport - 1, 0..255
  int noEdit = 0;
  int pmode = 0;
  int inputDataTest = 0;
  int askFileName = 0;       // ASKFNAME
  int barcodes = 0;          // BARCODES
  int dumpSetting = 0;       // TNVDUMP as read
  std::string dataPath;      // the data folder, with trailing '/'
  bool dataPathChosenThisRun = false;
  RecentList lfnPP{}, lfnRD{}, lfnXD{};
  std::string lfnXS, lfnRS, lfnLG, lfnXML;
  int lfiPP = 3, lfiRS = 1, lfiRD = 1;
  long lfnTRS = -1;
  bool hiddenRun = false;    // "/h": lists are not written back; first start takes the program dir

  RecentList& list(FileGroup g);
  // Entry 0 of a group ("" for the tester logs without text).
  std::string& folderEntry(FileGroup g);
};

Settings& settings();

// Locates TARNOVW.INI in the config folder and moves an INI file found in the program directory
// there once. False when no location could be found (the program then ends).
bool LocateIniFile(Settings& s);
// Loading at start (after the main window exists) and writing at the end. False when no data
// folder could be settled (a script ran out of answers while the folder could not be created).
bool LoadSettingsAtStart(Settings& s);
void WriteSettingsAtEnd(Settings& s, int comPortNumber);
// The data folder choice of the first start, with its three-button box. False when a script ran
// out of answers while the chosen folder could not be created.
bool ChooseDataFolder(Settings& s);
// The INI switches (TNVDUMP, ASKFNAME, ...) straight from the INI file; def when missing.
long ReadIniInt(const Settings& s, const std::string& key, long def = 0);

// Recent list helpers shared by the menu and the readers.
// Adds a file as entry 1 (moving it up when present), dropping entries whose file is gone first
// unless keepMissing; it also becomes entry 0 when entry 0 has no text.
void AddRecentFile(RecentList& list, const std::string& path, bool keepMissing = false);

}  // namespace app
