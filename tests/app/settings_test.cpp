/*
 * Exercises how the program's settings are loaded at start from the per-user registry key and the
 * INI file, and written back at the end. It also covers the registry helpers with their log lines
 * and the recent-file lists. Each load test builds a fresh app::Settings, gives it the fixture's
 * programDir and the INI path the global settings already point at, and calls LoadSettingsAtStart
 * before checking fields. Registry values are planted beforehand through setReg, so every case
 * starts from a known key. Two tests use a second Registry over the config folder to stand for
 * another run writing meanwhile.
 */
#include "app/settings.h"

#include "app/dumplog.h"
#include "platform/inifile.h"
#include "support/test_env.h"

namespace {

using app::RegRoot;

// Adds helpers that plant string values under the program's own user key before a load, on top of
// the private world's root, home, programDir and headless host.
class SettingsTest : public testenv::PrivateWorld {
 protected:
  void setReg(const std::string& key, const std::string& value) {
    // A nonzero return from setString fails the test at once, so no case runs against a key it did
    // not write.
    ASSERT_EQ(platform::registry().setString(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", key, value), 0);
  }
  // A settings store that has run once: the data folder is defined.
  void defineDataFolder() {
    platform::makeDirs(root + "/data");
    setReg("datapath", root + "/data");
    // Stored with a trailing slash; the recent-file test expects lfnPP[0] and dataPath in exactly
    // this form.
    setReg("lfn_PP", root + "/data/");
  }
};

TEST_F(SettingsTest, RangedValuesFallBackToTheirDefaults) {
  defineDataFolder();
  struct Case {
    const char* comport;
    int index;
    const char* lfiPP;
    int pp;
    const char* lfiRD;
    int rd;
  };
  // The cases pin each range: comport "12" gives index 11 (port minus one), while "0", "257" and
  // "text" fall back to 0; lfi_PP keeps 1 and 5 but "7" and "x" become 3; lfi_RD keeps 1 and 2
  // while "3" and the empty value become 1.
  const Case cases[] = {{"0", 0, "7", 3, "3", 1}, {"257", 0, "5", 5, "2", 2}, {"text", 0, "x", 3, "", 1},
                        {"12", 11, "1", 1, "1", 1}};
  for (const auto& c : cases) {
    setReg("comport", c.comport);
    setReg("lfi_PP", c.lfiPP);
    setReg("lfi_RD", c.lfiRD);
    // A new Settings per case keeps values from the previous case out of this load.
    app::Settings s;
    s.programDir = programDir;
    s.iniPath = app::settings().iniPath;
    app::LoadSettingsAtStart(s);
    // Names the comport string in any failure, since all four cases share the same checks.
    SCOPED_TRACE(c.comport);
    EXPECT_EQ(s.comPortIndex, c.index);
    EXPECT_EQ(s.lfiPP, c.pp);
    EXPECT_EQ(s.lfiRD, c.rd);
    // lfn_TRS is never planted, so -1 is what a load gives when the key lacks it.
    EXPECT_EQ(s.lfnTRS, -1);
  }
}

TEST_F(SettingsTest, RecentFilesThatAreGoneDropOutAndTheRestMovesUp) {
  defineDataFolder();
  for (int i = 1; i <= 6; ++i) {
    std::string f = root + "/data/f" + std::to_string(i) + ".pp";
    // f5.pp is left unwritten so that its entry must vanish on load.
    if (i != 5) platform::writeFileAtomic(f, "x");
    char key[16];
    // Keys run lfn_PP01 to lfn_PP06; the two-digit suffix is part of the name.
    std::snprintf(key, sizeof key, "lfn_PP%02d", i);
    setReg(key, f);
  }
  // Neither this folder nor the entry below survives the load, which leaves slot 6 empty.
  setReg("lfn_PP07", root + "/data/folder/");
  setReg("lfn_PP08", root + "/data/f6|x.pp");  // unsafe characters become '_' (and the file is not there)
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  app::LoadSettingsAtStart(s);
  EXPECT_EQ(s.lfnPP[0], root + "/data/");
  EXPECT_EQ(s.lfnPP[4], root + "/data/f4.pp");
  // With f5.pp gone, f6.pp moves up from slot 6 to slot 5.
  EXPECT_EQ(s.lfnPP[5], root + "/data/f6.pp");
  EXPECT_EQ(s.lfnPP[6], "");
  EXPECT_EQ(s.dataPath, root + "/data/");
  EXPECT_EQ(s.lfnRD[0], root + "/data/") << "an empty group gets the data folder";
}

TEST_F(SettingsTest, WrittenAtTheEndReadBackAtTheNextStart) {
  defineDataFolder();
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  app::LoadSettingsAtStart(s);
  std::string report = root + "/data/r.rtf";
  platform::writeFileAtomic(report, "{\\rtf1}");
  // The report becomes entry 1 of the report list; entry 0 stays the data folder.
  app::AddRecentFile(s.lfnRD, report);
  s.lfiRS = 4;
  s.lfnTRS = 9;
  // The second argument is the port number, one above comPortIndex: 3 here reads back as index 2.
  app::WriteSettingsAtEnd(s, 3);

  app::Settings t;
  t.programDir = programDir;
  t.iniPath = s.iniPath;
  app::LoadSettingsAtStart(t);
  EXPECT_EQ(t.lfnRD[1], report);
  EXPECT_EQ(t.lfiRS, 4);
  EXPECT_EQ(t.lfnTRS, 9);
  EXPECT_EQ(t.comPortIndex, 2);
  // The INI file holds a readable copy and the dump switch.
  platform::IniFile ini(s.iniPath);
  // The INI only mirrors the port; the value read at the next start comes from the registry.
  EXPECT_EQ(ini.readString("TARNOVW", "comport"), "## REG COPY ONLY ## 3");
  EXPECT_EQ(ini.readString("TARNOVW", "TNVDUMP"), "0");
}

TEST_F(SettingsTest, FirstStartProposesTheDocumentsFolderAndCreatesIt) {
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  // Without the office library the box reports it and takes its first button ("&OK").
  app::LoadSettingsAtStart(s);
  EXPECT_EQ(s.dataPath, home + "/Dokumente/VELMARK/TARNOVW/");
  EXPECT_TRUE(platform::isDirectory(home + "/Dokumente/VELMARK/TARNOVW"));
  // ASSERT so that the index below is never read from an empty list.
  ASSERT_FALSE(host->shown().empty());
  EXPECT_EQ(host->shown()[0], "Die Datei 'tarnovxls.dll' kann nicht geöffnet werden.");
  // The stored folder has no trailing slash, while dataPath above carries one.
  EXPECT_EQ(app::MyReadProfileStr("TARNOVW", "datapath", 261, false), home + "/Dokumente/VELMARK/TARNOVW");
}

TEST_F(SettingsTest, HiddenFirstStartTakesTheProgramDirectoryWithoutAsking) {
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  s.hiddenRun = true;
  app::LoadSettingsAtStart(s);
  EXPECT_EQ(s.dataPath, programDir);
  // A hidden run shows no message at all, not even the missing-library box of the visible first
  // start.
  EXPECT_TRUE(host->shown().empty());
}

TEST_F(SettingsTest, RegistryFunctionsAndTheirLogLines) {
  app::dumpLog().setPath(root + "/tmp/tnvdump.txt");
  ASSERT_TRUE(app::dumpLog().start());
  // MyWriteReg returns 1 on success; the last argument turns on the log lines checked at the end.
  EXPECT_EQ(app::MyWriteReg(RegRoot::CurrentUser, "TARNOVW", "TNAME", "Meier", true), 1);
  // The length 3 leaves room for two characters, so "Meier" reads back as "Me".
  EXPECT_EQ(app::MyReadReg(RegRoot::CurrentUser, "TARNOVW", "TNAME", 3, false, true), "Me");
  // A four-byte DWORD value, not a string, to see how the string reader treats another type.
  platform::registry().setValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "dw", platform::kRegDword,
                                std::string("\1\0\0\0", 4));
  // The query itself succeeds (lret=0 in the log), but the type is not a string, so the result is
  // empty.
  EXPECT_EQ(app::MyReadReg(RegRoot::CurrentUser, "TARNOVW", "dw", 99, false, true), "");
  // Only keys of our own may be deleted.
  EXPECT_EQ(app::MyDeleteReg(RegRoot::CurrentUser, "Software\\Other", true), 0);
  platform::registry().createKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\X\\Y\\Z");
  // Deletion goes down the whole tree; the log shows the deepest key reached at level 3.
  EXPECT_EQ(app::MyDeleteReg(RegRoot::CurrentUser, "Software\\TNV_TNV\\X", true), 1);
  EXPECT_FALSE(platform::registry().keyExists(RegRoot::CurrentUser, "Software\\TNV_TNV\\X"));
  // The fallback to the old key.
  platform::registry().setString(RegRoot::LocalMachine, "Software\\Tarnovw\\DIR", "", "/opt/old");
  // Nothing was planted for DIR under the current key, so with the fifth argument set the read
  // falls back to the old Software\Tarnovw key.
  EXPECT_EQ(app::MyReadReg(RegRoot::LocalMachine, "DIR", "", 261, true, true), "/opt/old");
  app::DumpRegistry();
  // Without the flush the lines may not yet be in the file read below.
  app::dumpLog().flush();
  std::string log = platform::readFile(root + "/tmp/tnvdump.txt").value();
  // Each line is only searched for, so their order in the log is not checked.
  for (const char* line : {"MyWriteReg(hKey=HKCU,keyName=Software\\TNV_TNV\\TARNOVW,valName=TNAME,valStr=Meier)\r\n",
                           "MyWriteReg RegCreateKey OK\r\n", "MyReadReg RegQueryValueEx OK = <Me>\r\n",
                           "MyReadReg RegQueryValueEx ERR lret=0, valType=4\r\n",
                           "MyDeleteReg(hKey=HKCU,keyName=Software\\Other)\r\n", "DeleteKeyTree OK\r\n",
                           "DeleteKeyTree(hKey=HKCU,keyName=Software\\TNV_TNV\\X\\Y\\Z) level=3\r\n",
                           "MyReadReg tryOldKey (keyName=DIR)\r\n", "REG [HKCU\\Software\\TNV_TNV]:\r\n",
                           "  [TARNOVW]:\r\n", "    <TNAME>=<Meier>\r\n", "    <dw> no SZ!\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(SettingsTest, AnIniFileInTheProgramDirectoryMovesOnceAndNeverOverwrites) {
  platform::writeFileAtomic(programDir + "TARNOVW.INI", "[TARNOVW]\r\nTNVDUMP=1\r\n");
  app::Settings s;
  s.programDir = programDir;
  // LocateIniFile moves the copy out of the program directory into the config folder and points
  // iniPath at it.
  ASSERT_TRUE(app::LocateIniFile(s));
  EXPECT_EQ(s.iniPath, platform::configDir() + "TARNOVW.INI");
  EXPECT_FALSE(platform::fileExists(programDir + "TARNOVW.INI"));
  EXPECT_EQ(platform::IniFile(s.iniPath).readInt("TARNOVW", "TNVDUMP"), 1);
  // An old copy that reappears does not replace the settings in use.
  platform::writeFileAtomic(programDir + "TARNOVW.INI", "[TARNOVW]\r\nTNVDUMP=0\r\n");
  // The second call finds a copy in both places and keeps the config folder's one, still with
  // TNVDUMP 1.
  ASSERT_TRUE(app::LocateIniFile(s));
  EXPECT_EQ(platform::IniFile(s.iniPath).readInt("TARNOVW", "TNVDUMP"), 1);
}

TEST_F(SettingsTest, AddingARecentFileMovesItToTheTop) {
  app::RecentList list{};
  // Entry 0 is left empty; entries 1 to 20 hold the list.
  for (int i = 1; i <= 20; ++i) list[static_cast<size_t>(i)] = "/f" + std::to_string(i);
  // Re-adding /f7 takes it out of slot 7 and pushes /f1 to /f6 down by one, so nothing moves from
  // slot 8 on.
  app::AddRecentFile(list, "/f7", true);
  EXPECT_EQ(list[1], "/f7");
  EXPECT_EQ(list[2], "/f1");
  EXPECT_EQ(list[8], "/f8");
  EXPECT_EQ(list[0], "/f7") << "an empty entry 0 takes the first file";
  app::AddRecentFile(list, "/new", true);
  EXPECT_EQ(list[1], "/new");
  // The second add moves every entry down once more, so /f20 is lost and /f19 sits at 20.
  EXPECT_EQ(list[20], "/f19") << "entry 20 drops off";
}

}  // namespace

namespace {

// A value far beyond its documented length (a damaged or hostile key file) is cut when read, and
// the start reads the key file once instead of at every value.
TEST_F(SettingsTest, AnOverlongValueIsCutWhenRead) {
  defineDataFolder();
  setReg("lfn_RS", std::string(1 << 20, 'a'));
  setReg("lfi_PP", "4" + std::string(1 << 20, '0'));
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  ASSERT_TRUE(app::LoadSettingsAtStart(s));
  // As with the short read of MyReadReg, one place of the length is kept for the end of the
  // string.
  EXPECT_EQ(s.lfnRS.size(), static_cast<size_t>(app::kPathMax - 1));
  EXPECT_EQ(s.lfiPP, 3);  // "40000000" is outside 1..5
}

TEST_F(SettingsTest, TheEndKeepsValuesAnotherRunWroteSinceTheStart) {
  defineDataFolder();
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  ASSERT_TRUE(app::LoadSettingsAtStart(s));
  // Another run (the installer, a second program) writes while this one runs.
  platform::Registry other(platform::configDir());
  ASSERT_EQ(other.setString(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "TNAME", "Anna"), 0);
  ASSERT_TRUE(platform::appendFile(s.iniPath, "[TARNOVW]\r\nED1=Writer\r\n"));
  s.lfiRS = 2;
  app::WriteSettingsAtEnd(s, 4);
  // A fresh instance reads what reached the disk, not what either object holds in memory.
  platform::Registry after(platform::configDir());
  platform::RegValue v;
  ASSERT_EQ(after.queryValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "TNAME", v), 0);
  // This run never touched TNAME, so the other run's value survives the end.
  EXPECT_EQ(v.data, "Anna");
  ASSERT_EQ(after.queryValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "lfi_RS", v), 0);
  EXPECT_EQ(v.data, "2");
  platform::IniFile ini(s.iniPath);
  EXPECT_EQ(ini.readString("TARNOVW", "ED1"), "Writer");
  EXPECT_EQ(ini.readString("TARNOVW", "comport"), "## REG COPY ONLY ## 4");
}

// Values of the end that this run left as it found them stay as another run changed them meanwhile:
// the port a batch station chose, a report it added to the list. What this run changed is written.
TEST_F(SettingsTest, TheEndWritesOnlyWhatThisRunChanged) {
  defineDataFolder();
  setReg("comport", "2");
  app::Settings s;
  s.programDir = programDir;
  s.iniPath = app::settings().iniPath;
  ASSERT_TRUE(app::LoadSettingsAtStart(s));
  const std::string report = root + "/data/b.rtf";
  ASSERT_TRUE(platform::writeFileAtomic(report, "{\\rtf1}"));
  platform::Registry other(platform::configDir());
  // At the start comport was "2" (index 1); the other run now sets port 3, a report as entry 1 of
  // the report list, and lfi_PP 5.
  for (auto [key, value] : {std::pair{"comport", "3"}, {"lfn_RD01", report.c_str()}, {"lfi_PP", "5"}})
    ASSERT_EQ(other.setString(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", key, value), 0);
  s.lfiRS = 3;
  // Index 1 plus one is port 2, the same as at the start, so the other run's port 3 stays.
  app::WriteSettingsAtEnd(s, s.comPortIndex + 1);

  app::Settings t;
  t.programDir = programDir;
  t.iniPath = s.iniPath;
  ASSERT_TRUE(app::LoadSettingsAtStart(t));
  // Port 3 from the other run reads back as index 2.
  EXPECT_EQ(t.comPortIndex, 2);
  EXPECT_EQ(t.lfnRD[1], report);
  EXPECT_EQ(t.lfiPP, 5);
  // This run changed lfiRS, so its 3 replaces whatever the key held.
  EXPECT_EQ(t.lfiRS, 3);
}

}  // namespace
