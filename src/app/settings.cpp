/*
 * Loads and saves the program's settings. The values live in a key tree under the program's key,
 * and the settings file mirrors them marked "## REG COPY ONLY ##" and holds TNVDUMP and NOEDIT
 * itself. LocateIniFile places the settings file. LoadSettingsAtStart reads paths, ranged numbers
 * and recent-file lists, has the user choose a data folder on the first start, and keeps a
 * snapshot of what it loaded. WriteSettingsAtEnd compares against that snapshot and rewrites only
 * changed or missing values. Every key access is logged, and DumpRegistry writes the whole key
 * tree to the log.
 */
#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "app/data_folder_move.h"
#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/program.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/settings_files.h"

namespace app {

using platform::RegRoot;

namespace {

const char* rootText(RegRoot root) { return platform::Registry::rootName(root); }

// Not-found becomes ENOENT, access denied becomes EACCES, and every other code becomes EIO. The
// code itself is still logged in hex.
void logSystemError(long code) {
  // Key tree errors carry Windows codes; their text is the one the system gives for the nearest
  // errno, which is what a person reading the log can act on.
  int e = code == platform::kErrorFileNotFound ? ENOENT : code == platform::kErrorAccessDenied ? EACCES : EIO;
  Log("System Error %lX: %s\r\n", static_cast<unsigned long>(code), platform::systemErrorText(e).c_str());
}

// Keeps what a buffer of that size would hold, which is at most size-1 characters: size 9 keeps 8.
// Size 0 means no limit.
std::string cut(std::string s, size_t size) {
  if (size > 0 && s.size() > size - 1) s.resize(size - 1);
  return s;
}

// Leading blanks and tabs are skipped. "12abc" gives 12, and text without a number gives 0.
long leadingInt(const std::string& s) {
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  return end == p ? 0 : v;
}

// Each value of the end as this run loaded it. The end writes a value when this run has another
// one, or when the key file lacks it; a value another run changed meanwhile (the port a batch
// station chose, a list entry) stays as that run left it.
std::map<std::string, std::string> g_loadedAtStart;

// True when the current user's tree has any value of that name under the program's section, of
// whatever type.
bool storedNow(const std::string& key) {
  platform::RegValue value;
  return platform::registry().queryValue(RegRoot::CurrentUser, std::string(kOurKey) + "\\" + kSection, key, value) ==
         platform::kErrorSuccess;
}

// An integer setting within [lo, hi]; def for text, missing values and values outside.
long rangedSetting(const std::string& key, long lo, long hi, long def) {
  // At most 8 characters are read. A comport of "300", outside 1..256, falls back to the default.
  std::string text = MyReadProfileStr(kSection, key, 9, false);
  const char* p = text.c_str();
  char* end = nullptr;
  long v = std::strtol(p, &end, 10);
  if (end == p || v < lo || v > hi) return def;
  return v;
}

// Index 0 is the bare name, and other indexes get two digits: ("lfn_PP", 3) gives "lfn_PP03".
std::string listKey(const std::string& base, int index) {
  if (index == 0) return base;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%02d", base.c_str(), index);
  return buf;
}

bool endsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

// Entry 0 is the folder and is kept as read. Later entries that are empty, end in a separator or
// name no existing file are dropped, and the rest move up without gaps.
void loadRecentList(RecentList& list, const std::string& base) {
  RecentList loaded{};
  int next = 1;
  for (int i = 0; i < kRecentEntries; ++i) {
    std::string value = ReplaceUnsafePathChars(MyReadProfileStr(kSection, listKey(base, i), kPathMax + 1, false));
    if (i == 0) {
      loaded[0] = value;
      continue;
    }
    if (value.empty() || endsWithSeparator(value) || !platform::fileExists(value)) continue;
    loaded[static_cast<size_t>(next++)] = value;
  }
  list = loaded;
}

// The values the end writes, by key.
std::map<std::string, std::string> valuesOfTheEnd(const Settings& s, int comPortNumber) {
  std::map<std::string, std::string> values;
  // A hidden run writes back only the port, so its paths never replace those a visible run stored.
  if (!s.hiddenRun) {
    for (auto [base, list] : {std::pair{"lfn_XD", &s.lfnXD}, {"lfn_PP", &s.lfnPP}, {"lfn_RD", &s.lfnRD}})
      for (int i = 0; i < kRecentEntries; ++i) values[listKey(base, i)] = (*list)[static_cast<size_t>(i)];
    values["lfn_XS"] = s.lfnXS;
    values["lfn_RS"] = s.lfnRS;
    values["lfn_LG"] = s.lfnLG;
    values["lfn_XML"] = s.lfnXML;
    values["lfi_PP"] = std::to_string(s.lfiPP);
    values["lfi_RS"] = std::to_string(s.lfiRS);
    values["lfi_RD"] = std::to_string(s.lfiRD);
    values["lfn_TRS"] = std::to_string(s.lfnTRS);
  }
  values["comport"] = std::to_string(comPortNumber);
  return values;
}

// The proposal for the data folder: the user's documents folder with "VELMARK/TARNOVW" below it.
std::string documentsProposal() {
  std::string docs = platform::documentsDir();
  if (docs.empty()) return {};
  return platform::joinPath(docs, "VELMARK/TARNOVW");
}

// Depth of the DeleteKeyTree recursion. The overall result is logged only when the depth returns
// to zero.
int g_deleteTreeLevel = 0;

// The buttons of the first-start box.
constexpr unsigned kButtonOk = 1;
constexpr unsigned kButtonDocuments = 2;
constexpr unsigned kButtonOtherFolder = 3;

}  // namespace

// Data files, and any group not named here, share lfnPP.
RecentList& Settings::list(FileGroup g) {
  switch (g) {
    case FileGroup::Reports: return lfnRD;
    case FileGroup::Workbooks: return lfnXD;
    default: return lfnPP;
  }
}

// Tester logs keep their folder in lfnLG. Every other group keeps it in entry 0 of its list.
std::string& Settings::folderEntry(FileGroup g) {
  if (g == FileGroup::TesterLogs) return lfnLG;
  return list(g)[0];
}

Settings& settings() { return program().settings; }

std::string ReplaceUnsafePathChars(const std::string& path) {
  std::string out = path;
  for (auto& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    // Control bytes, 0xFF and | ? * < > become '_', so "a|b" gives "a_b". Slashes and colons are
    // kept.
    if (u < 0x20 || u == 0xFF || c == '|' || c == '?' || c == '*' || c == '<' || c == '>') c = '_';
  }
  return out;
}

int MyWriteReg(RegRoot root, const std::string& keyName, const std::string& valueName, const std::string& text,
               bool underOurKey) {
  // With underOurKey the name goes below the program's key; otherwise it is taken as given.
  // Returns 1 only when the key was created and the string stored.
  std::string key = underOurKey ? std::string(kOurKey) + "\\" + keyName : keyName;
  Log("MyWriteReg(hKey=%s,keyName=%s,valName=%s,valStr=%s)\r\n", rootText(root), key.c_str(), valueName.c_str(),
      text.c_str());
  long rc = platform::registry().createKey(root, key);
  if (rc != platform::kErrorSuccess) {
    logSystemError(rc);
    Log("MyWriteReg RegCreateKey ERR = %ld\r\n", rc);
    return 0;
  }
  rc = platform::registry().setString(root, key, valueName, text);
  if (rc != platform::kErrorSuccess) {
    logSystemError(rc);
    Log("MyWriteReg RegSetValueEx ERR = %ld\r\n", rc);
    return 0;
  }
  Log("MyWriteReg RegCreateKey OK\r\n");
  return 1;
}

std::string MyReadReg(RegRoot root, const std::string& keyName, const std::string& valueName, size_t size,
                      bool tryOldKey, bool underOurKey) {
  std::string key = underOurKey ? std::string(kOurKey) + "\\" + keyName : keyName;
  Log("MyReadReg(hKey=%s,keyName=%s,valName=%s)\r\n", rootText(root), key.c_str(), valueName.c_str());
  auto& reg = platform::registry();
  // With tryOldKey set, a missing key is looked up under the same name below the old key. A
  // missing value in an existing key is not retried there.
  if (!reg.keyExists(root, key)) {
    logSystemError(platform::kErrorFileNotFound);
    Log("MyReadReg RegOpenKeyEx ERR lret=%ld, hKey2=%ld\r\n", platform::kErrorFileNotFound, 0L);
    if (!tryOldKey) return {};
    Log("MyReadReg tryOldKey (keyName=%s)\r\n", keyName.c_str());
    key = std::string(kOldKey) + "\\" + keyName;
    if (!reg.keyExists(root, key)) {
      logSystemError(platform::kErrorFileNotFound);
      Log("MyReadReg RegOpenKeyEx ERR lret=%ld, hKey2=%ld\r\n", platform::kErrorFileNotFound, 0L);
      return {};
    }
  }
  platform::RegValue value;
  long rc = reg.queryValue(root, key, valueName, value);
  // Only string values count. Any other type logs its type code and reads as empty.
  if (rc != platform::kErrorSuccess || value.type != platform::kRegSz) {
    Log("MyReadReg RegQueryValueEx ERR lret=%ld, valType=%ld\r\n", rc,
        rc == platform::kErrorSuccess ? static_cast<long>(value.type) : 0L);
    return {};
  }
  std::string text = cut(value.data, size);
  // The data is cut to the buffer size and then at the first NUL, so "ab\0cd" reads as "ab".
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  Log("MyReadReg RegQueryValueEx OK = <%s>\r\n", text.c_str());
  return text;
}

int DeleteKeyTree(RegRoot root, const std::string& keyName) {
  ++g_deleteTreeLevel;
  Log("DeleteKeyTree(hKey=%s,keyName=%s) level=%d\r\n", rootText(root), keyName.c_str(), g_deleteTreeLevel);
  auto& reg = platform::registry();
  bool ok = true;
  // An absent key counts as success. Children are deleted first, at most 100 per level. A failing
  // child marks the result as failed but does not stop its siblings or the attempt on the parent.
  if (!reg.keyExists(root, keyName)) {
    Log("DeleteKeyTree OK - key not present\r\n");
  } else {
    std::vector<std::string> children;
    long rc = reg.subkeys(root, keyName, children);
    if (rc != platform::kErrorSuccess) {
      Log("DeleteKeyTree RegOpenKeyEx(DELETE) ERR lret=%ld, hSubKey=%ld\r\n", rc, 0L);
      ok = false;
    } else {
      if (children.size() > 100) children.resize(100);
      Log("DeleteKeyTree ListIndex=%d\r\n", static_cast<int>(children.size()));
      for (const auto& child : children)
        if (!DeleteKeyTree(root, keyName + "\\" + child)) ok = false;
      rc = reg.deleteKey(root, keyName);
      if (rc != platform::kErrorSuccess) {
        Log("DeleteKeyTree RegDeleteKey ERR lret=%ld\r\n", rc);
        ok = false;
      }
    }
  }
  --g_deleteTreeLevel;
  if (g_deleteTreeLevel == 0) Log("DeleteKeyTree %s\r\n", ok ? "OK" : "ERR");
  return ok ? 1 : 0;
}

int MyDeleteReg(RegRoot root, const std::string& keyName, bool wholeTree) {
  Log("MyDeleteReg(hKey=%s,keyName=%s)\r\n", rootText(root), keyName.c_str());
  // Only our own keys may ever be deleted.
  if (keyName.find("TNV") == std::string::npos) return 0;
  if (wholeTree) return DeleteKeyTree(root, keyName);
  auto& reg = platform::registry();
  // A key that is already absent counts as deleted.
  if (!reg.keyExists(root, keyName)) {
    Log("MyDeleteReg OK - key not present\r\n");
    return 1;
  }
  long rc = reg.deleteKey(root, keyName);
  if (rc != platform::kErrorSuccess) {
    Log("MyDeleteReg RegDeleteKey ERR=%ld\r\n", rc);
    return 0;
  }
  Log("MyDeleteReg OK\r\n");
  return 1;
}

int MyWriteProfile(const std::string& section, const std::string& key, const std::string& value) {
  const Settings& s = settings();
  if (!s.iniPath.empty()) {
    platform::IniFile ini(s.iniPath);
    // The settings file only mirrors the value, with a tag marking it as a copy. A failure there
    // is logged, and the return value depends on the key-tree write alone.
    if (!ini.writeString(section, key, "## REG COPY ONLY ## " + value)) {
      int e = errno;
      Log("System Error %lX: %s\r\n", static_cast<unsigned long>(e), platform::systemErrorText(e).c_str());
    }
  }
  Log("MyWriteProfile([%s] %s = %s)\r\n", section.c_str(), key.c_str(), value.c_str());
  return MyWriteReg(RegRoot::CurrentUser, section, key, value, true);
}

std::string MyReadProfileStr(const std::string& section, const std::string& key, size_t size, bool fromIni) {
  // fromIni reads the settings file and gives empty text when there is none. Otherwise the read
  // goes to the current user's tree without the old-key fallback. TNVDUMP reads are not logged.
  if (fromIni) {
    const Settings& s = settings();
    std::string value = s.iniPath.empty() ? std::string() : cut(platform::IniFile(s.iniPath).readString(section, key), size);
    if (key != "TNVDUMP") Log("MyReadProfileStr-INI (%s,%s)=<%s>\r\n", section.c_str(), key.c_str(), value.c_str());
    return value;
  }
  std::string value = MyReadReg(RegRoot::CurrentUser, section, key, size, false, true);
  Log("MyReadProfileStr-REG (%s,%s)=<%s>\r\n", section.c_str(), key.c_str(), value.c_str());
  return value;
}

long MyReadProfileInt(const std::string& section, const std::string& key, bool fromIni) {
  // At most 98 characters are read, and text that is not a number gives 0.
  return leadingInt(MyReadProfileStr(section, key, 99, fromIni));
}

long ReadIniInt(const Settings& s, const std::string& key, long def) {
  if (s.iniPath.empty()) return def;
  return platform::IniFile(s.iniPath).readInt(kSection, key, def);
}

namespace {

void dumpKey(RegRoot root, const std::string& key, int depth) {
  // The indent is two spaces plus two per level, so depth 0 gives 2 and depth 5 gives 12. Subkeys
  // of a depth-5 key are named but not opened.
  std::string indent(static_cast<size_t>(2 + 2 * depth), ' ');
  auto& reg = platform::registry();
  std::vector<platform::RegValue> values;
  reg.values(root, key, values);
  for (const auto& v : values) {
    // The unnamed default value shows as "@". Names are cut to 98 characters and string data to
    // 268.
    std::string name = cut(v.name.empty() ? std::string("@") : v.name, 99);
    if (v.type == platform::kRegSz)
      Log("~%s<%s>=<%s>\r\n", indent.c_str(), name.c_str(), cut(v.data, 269).c_str());
    else
      Log("~%s<%s> no SZ!\r\n", indent.c_str(), name.c_str());
  }
  std::vector<std::string> children;
  reg.subkeys(root, key, children);
  for (const auto& child : children) {
    Log("~%s[%s]:\r\n", indent.c_str(), cut(child, 99).c_str());
    if (depth < 5) dumpKey(root, key + "\\" + child, depth + 1);
  }
}

}  // namespace

void DumpRegistry() {
  for (RegRoot root : {RegRoot::LocalMachine, RegRoot::CurrentUser}) {
    Log("~REG [%s\\%s]:\r\n", rootText(root), kOurKey);
    dumpKey(root, kOurKey, 0);
  }
}

bool LocateIniFile(Settings& s) {
  const std::string inProgramDir = s.programDir + "TARNOVW.INI";
  std::string folder = platform::configDir();
  // The 12 covers the 11-character file name plus a terminator. Without a usable folder iniPath
  // stays empty, and the readers and writers here that test for that skip the file.
  if (folder.empty() || folder.size() + 12 > 259) {
    s.iniPath.clear();
    return false;
  }
  s.iniPath = folder + "TARNOVW.INI";
  // When the config folder is the program folder, there is nothing to move.
  if (s.iniPath == inProgramDir) return true;
  // A missing config folder is reported to the user, and the file in the program directory is used
  // instead.
  if (!platform::isDirectory(folder)) {
    MsgBoxCaption("TARNOVW", 0, "Cannot create dir:\n%s", folder.c_str());
    s.iniPath = inProgramDir;
    return true;
  }
  if (platform::fileExists(inProgramDir)) {
    // A settings file already in the config folder is never replaced by an old one left in a
    // program folder that cannot be cleaned up (read-only installation).
    if (!platform::fileExists(s.iniPath)) {
      if (!platform::copyFile(inProgramDir, s.iniPath)) {
        MsgBoxCaption("TARNOVW", 0, "Cannot copy file:\n%s", inProgramDir.c_str());
        s.iniPath = inProgramDir;
        return true;
      }
    }
    // The program folder's file goes after a successful copy, or when the config folder already
    // has a settings file.
    platform::removeFile(inProgramDir);
  }
  return true;
}

bool ChooseDataFolder(Settings& s) {
  std::string current = ReplaceUnsafePathChars(MyReadProfileStr(kSection, "datapath", kPathMax + 1, false));
  if (current.empty()) current = s.programDir;
  current = platform::withTrailingSlash(current);
  // Any remembered path in the three lists marks a later start. The stored folder, or the program
  // directory, is then used without any questions.
  if (!s.lfnPP[0].empty() || !s.lfnRD[0].empty() || !s.lfnXD[0].empty()) {
    s.dataPath = current;
    return true;
  }
  // First start: nothing remembered yet.
  s.lfnPP.fill({});
  s.lfnRD.fill({});
  s.lfnXD.fill({});
  s.lfnLG.clear();
  std::string choice;
  if (s.hiddenRun) {
    choice = s.programDir;
  } else {
    std::string proposal = documentsProposal();
    choice = current;
    // A stored path equal to the program directory does not count as a choice. The documents
    // proposal replaces it, or the program directory when there is no proposal.
    if (choice == s.programDir) choice.clear();
    if (choice.empty()) {
      if (!proposal.empty()) {
        choice = proposal;
      } else {
        Log("setup MyDoc err1\r\n");
        choice = s.programDir;
      }
    }
    choice = platform::withoutTrailingSlash(choice);
    // Only OK ends the loop, and only with a folder that is the program directory or can be
    // created. When the retry loop gives up, start-up fails through the false result.
    ui::RetryLoop retry("Der Pfad für Datendateien wurde noch nicht definiert.");
    for (;;) {
      if (!retry.again()) {
        Log("setup MyDoc err3 <%s>\r\n", choice.c_str());
        return false;
      }
      std::vector<OwnButtonSpec> buttons = {{kButtonOk | kOwnButtonDefault, "&OK"}};
      // The documents button is shown only while pressing it would change the choice.
      if (!proposal.empty() && platform::withoutTrailingSlash(proposal) != choice)
        buttons.push_back({kButtonDocuments, "&Dokumentenverzeichnis verwenden"});
      buttons.push_back({kButtonOtherFolder, "&Anderen Pfad auswählen"});
      unsigned pressed = OwnButtonMsgBox(nullptr,
                                         "Der Pfad für Datendateien wurde noch nicht definiert. Er wird gesetzt auf:\n\n" +
                                             choice,
                                         "", kMbExclamation, nullptr, buttons) &
                         0xFFFF;
      if (pressed == kButtonDocuments) {
        choice = platform::withoutTrailingSlash(proposal);
        continue;
      }
      if (pressed == kButtonOtherFolder) {
        // A cancelled folder dialog keeps the previous choice and shows the box again.
        if (auto chosen = ui::host().chooseFolder("Pfad für Dateien wählen", choice))
          choice = platform::withoutTrailingSlash(*chosen);
        continue;
      }
      if (platform::withTrailingSlash(choice) == s.programDir) break;
      if (platform::makeDirs(choice)) break;
      MsgBox(kMbExclamation, "Die Datei '%s' kann nicht erstellt werden.", choice.c_str());
      Log("setup MyDoc err2 <%s>\r\n", choice.c_str());
    }
  }
  choice = platform::withoutTrailingSlash(choice);
  Log("setup MyDoc=<%s>\r\n", choice.c_str());
  // Stored without a trailing slash, while dataPath itself keeps one.
  MyWriteProfile(kSection, "datapath", choice);
  // The user's files leave the program directory once, with the questions a person answers; a
  // headless run, whose questions take their default answers, leaves them where they are.
  if (ui::host().interactive()) MoveDataFiles(s.programDir, choice);
  s.dataPath = platform::withTrailingSlash(choice);
  // This flag makes loadSettings write the end values right away.
  s.dataPathChosenThisRun = true;
  return true;
}

namespace {

bool loadSettings(Settings& s) {
  // The install folder is the unnamed value of the machine-wide "DIR" key, or "DIRM" for variantM.
  s.installDir = MyReadReg(RegRoot::LocalMachine, s.variantM ? "DIRM" : "DIR", "", kPathMax, false, true);
  Log("DIR in reg: <%s>\r\n", s.installDir.c_str());

  // Stored as port 1..256 and held as a zero-based index. A missing or invalid value gives port 1,
  // which is index 0.
  s.comPortIndex = static_cast<int>(rangedSetting("comport", 1, 256, 1)) - 1;
  s.noEdit = static_cast<int>(MyReadProfileInt(kSection, "NOEDIT", true));

  loadRecentList(s.lfnPP, "lfn_PP");
  loadRecentList(s.lfnRD, "lfn_RD");
  loadRecentList(s.lfnXD, "lfn_XD");
  s.lfnXS = ReplaceUnsafePathChars(MyReadProfileStr(kSection, "lfn_XS", kPathMax, false));
  s.lfnRS = ReplaceUnsafePathChars(MyReadProfileStr(kSection, "lfn_RS", kPathMax, false));
  s.lfnLG = ReplaceUnsafePathChars(MyReadProfileStr(kSection, "lfn_LG", kPathMax, false));
  s.lfnXML = ReplaceUnsafePathChars(MyReadProfileStr(kSection, "lfn_XML", kPathMax, false));

  if (!ChooseDataFolder(s)) return false;

  // The data folder must take a file; otherwise this run works in the program directory.
  // A probe that is created, closed and deleted: it holds nothing worth an fsync.
  std::string probe = s.dataPath + "~~~TNVDIRTEST~~~.~~~";
  // O_NOFOLLOW refuses a symbolic link at the probe's name, and O_TRUNC empties a leftover probe.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log("Can't use datapath <%s>\r\n", s.dataPath.c_str());
    s.dataPath = s.programDir;
  } else {
    ::close(fd);
    platform::removeFile(probe);
  }

  // An empty folder entry takes the data folder, which by now may be the program directory.
  for (FileGroup g : {FileGroup::DataFiles, FileGroup::Reports, FileGroup::Workbooks, FileGroup::TesterLogs})
    if (s.folderEntry(g).empty()) s.folderEntry(g) = s.dataPath;

  s.lfiPP = static_cast<int>(rangedSetting("lfi_PP", 1, 5, 3));
  s.lfiRS = static_cast<int>(rangedSetting("lfi_RS", 1, 4, 1));
  s.lfiRD = static_cast<int>(rangedSetting("lfi_RD", 1, 2, 1));
  {
    std::string trs = MyReadProfileStr(kSection, "lfn_TRS", 9, false);
    const char* p = trs.c_str();
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // Any number is kept, but text without one gives -1.
    s.lfnTRS = end == p ? -1 : v;
  }
  if (s.dataPathChosenThisRun) WriteSettingsAtEnd(s, s.comPortIndex + 1);
  return true;
}

}  // namespace

bool LoadSettingsAtStart(Settings& s) {
  // Cleared first, so the WriteSettingsAtEnd call inside loadSettings finds no snapshot and writes
  // every value.
  g_loadedAtStart.clear();
  if (!loadSettings(s)) return false;
  // Snapshot of what the end would write now. Later writes compare against it.
  g_loadedAtStart = valuesOfTheEnd(s, s.comPortIndex + 1);
  return true;
}

void WriteSettingsAtEnd(Settings& s, int comPortNumber) {
  // All values of the end go into each file at once: one temporary file, one rename per file,
  // merged under the lock with what other runs wrote meanwhile.
  platform::SettingsChangeSet changes;
  for (const auto& [key, value] : valuesOfTheEnd(s, comPortNumber)) {
    auto loaded = g_loadedAtStart.find(key);
    // A value is written when it is missing from the snapshot, differs from it, or is absent from
    // the tree now. A comport loaded as 3 and still 3 is left alone, so a port another run stored
    // meanwhile survives.
    if (loaded == g_loadedAtStart.end() || loaded->second != value || !storedNow(key))
      MyWriteProfile(kSection, key, value);
  }
  if (!s.iniPath.empty()) {
    const DumpLog& log = dumpLog();
    // 0 is off, 1 is on and 999 is full mode. This value goes only into the settings file, not the
    // key tree.
    int value = log.enabled() ? (log.fullMode() ? 999 : 1) : 0;
    platform::IniFile(s.iniPath).writeString(kSection, "TNVDUMP", std::to_string(value));
  }
  if (!changes.commit()) {
    int e = errno;
    Log("System Error %lX: %s\r\n", static_cast<unsigned long>(e), platform::systemErrorText(e).c_str());
    Log("WriteSettings ERR\r\n");
  }
}

// Entry 0 is the folder and never moves. Unless keepMissing is set, entries whose files are gone
// are dropped first and the list closes up.
void AddRecentFile(RecentList& list, const std::string& path, bool keepMissing) {
  if (!keepMissing) {
    RecentList kept{};
    kept[0] = list[0];
    int next = 1;
    for (int i = 1; i < kRecentEntries; ++i)
      if (!list[static_cast<size_t>(i)].empty() && platform::fileExists(list[static_cast<size_t>(i)]))
        kept[static_cast<size_t>(next++)] = list[static_cast<size_t>(i)];
    list = kept;
  }
  // Empty paths and folders add nothing, but the pruning above has already been done.
  if (path.empty() || endsWithSeparator(path)) return;
  std::string entry = path.substr(0, 261);
  int found = kRecentEntries - 1;  // a new entry pushes entry 20 off
  // A match below the last slot becomes entry 1, and the entries above it move down by one. With a
  // match at 4, entries 1..3 move to 2..4. Without a match the shift starts from the last slot.
  for (int i = 1; i < kRecentEntries - 1; ++i)
    if (list[static_cast<size_t>(i)] == entry) {  // file names differ by case here
      found = i;
      break;
    }
  for (int i = found; i > 1; --i) list[static_cast<size_t>(i)] = list[static_cast<size_t>(i - 1)];
  list[1] = entry;
  // An empty folder entry takes the first file added.
  if (list[0].empty()) list[0] = entry;
}

}  // namespace app
