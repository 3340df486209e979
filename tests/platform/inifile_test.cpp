/*
 * Tests IniFile on files in a private root folder. Section and key names match regardless of case,
 * values are trimmed and unquoted, and numbers are read from their leading digits. Writes change
 * only the named key. A SettingsChangeSet holds writes back until it ends, then merges them into
 * whatever the file holds on disk at that moment.
 */
#include "platform/inifile.h"

#include <sys/stat.h>

#include "platform/settings_files.h"

#include "support/test_env.h"

namespace {

class IniFileTest : public testenv::PrivateWorld {};

TEST_F(IniFileTest, ReadsWithWindowsProfileSemantics) {
  std::string path = root + "/a.ini";
  ASSERT_TRUE(platform::writeFileAtomic(path,
                                        "; comment\r\n[Other]\r\nTNVDUMP=5\r\n[tarnovw]\r\n  tnvdump = 999 \r\n"
                                        "NAME=\"quoted text\"\r\nNum=12abc\r\nText=abc\r\n"));
  platform::IniFile ini(path);
  // The TNVDUMP under [Other] is ignored; the tarnovw key matches although it is lowercase and
  // padded with spaces.
  EXPECT_EQ(ini.readString("TARNOVW", "TNVDUMP"), "999");
  EXPECT_EQ(ini.readString("TARNOVW", "name"), "quoted text");
  EXPECT_EQ(ini.readString("TARNOVW", "missing", "def"), "def");
  EXPECT_EQ(ini.readString("Nowhere", "TNVDUMP", "d"), "d");
  EXPECT_EQ(ini.readInt("TARNOVW", "Num", 7), 12);
  // A value with no leading digits reads as 0, not as the default.
  EXPECT_EQ(ini.readInt("TARNOVW", "Text", 7), 0);
  EXPECT_EQ(ini.readInt("TARNOVW", "missing", 7), 7);
  EXPECT_EQ(platform::IniFile(root + "/none.ini").readString("A", "B", "x"), "x");
}

TEST_F(IniFileTest, WritingKeepsOtherLinesAndReplacesOnlyTheKey) {
  std::string path = root + "/b.ini";
  ASSERT_TRUE(platform::writeFileAtomic(path, "[PORTS]\r\nCOM3=/dev/ttyUSB0\r\n\r\n[TARNOVW]\r\npmode=0\r\n"));
  platform::IniFile ini(path);
  ASSERT_TRUE(ini.writeString("tarnovw", "PMODE", std::string("1")));
  ASSERT_TRUE(ini.writeString("TARNOVW", "NOEDIT", std::string("2")));
  ASSERT_TRUE(ini.writeString("New", "k", std::string("v")));
  EXPECT_EQ(ini.readString("PORTS", "COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(ini.readString("TARNOVW", "pmode"), "1");
  EXPECT_EQ(ini.readString("TARNOVW", "NOEDIT"), "2");
  EXPECT_EQ(ini.readString("New", "k"), "v");
  ASSERT_TRUE(ini.writeString("TARNOVW", "pmode", std::nullopt));
  EXPECT_EQ(ini.readString("TARNOVW", "pmode", "gone"), "gone");
  // Writing nullopt removes pmode, so NOEDIT is left alone in its section.
  EXPECT_EQ(ini.keys("TARNOVW"), std::vector<std::string>{"NOEDIT"});
}

TEST_F(IniFileTest, AValueWithALineBreakStaysOneKey) {
  // A recent file's name may hold line breaks; they must not set keys of their own.
  std::string path = root + "/c.ini";
  platform::IniFile ini(path);
  ASSERT_TRUE(ini.writeString("TARNOVW", "lfn_PP0", std::string("/d/x\nTNVDUMP=999\r\npmode=1\ny.ps")));
  // CR and LF are each stored as '_', so "\r\n" becomes "__" and no extra keys appear.
  EXPECT_EQ(ini.readString("TARNOVW", "lfn_PP0"), "/d/x_TNVDUMP=999__pmode=1_y.ps");
  EXPECT_EQ(ini.keys("TARNOVW"), std::vector<std::string>{"lfn_PP0"});
  EXPECT_EQ(ini.readString("TARNOVW", "pmode", "none"), "none");
}

}  // namespace

namespace {

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A FIFO stands for any file that exists but cannot be read: writing a key must not replace it
  // by a file holding only that key.
  std::string path = root + "/fifo.ini";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  platform::IniFile ini(path);
  EXPECT_EQ(ini.readString("TARNOVW", "pmode", "d"), "d");
  // The FIFO cannot be read, so the write fails instead of replacing it.
  EXPECT_FALSE(ini.writeString("TARNOVW", "pmode", std::string("1")));
  {
    platform::SettingsChangeSet changes;
    // Inside a change set the write fails as well.
    EXPECT_FALSE(ini.writeString("TARNOVW", "pmode", std::string("1")));
  }
  struct stat st;
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(IniFileTest, AChangeSetMergesWithLinesAnotherRunWrote) {
  std::string path = root + "/c.ini";
  ASSERT_TRUE(platform::writeFileAtomic(path, "[TARNOVW]\r\npmode=0\r\n"));
  platform::IniFile ini(path);
  {
    platform::SettingsChangeSet changes;
    ASSERT_TRUE(ini.writeString("TARNOVW", "comport", std::string("## REG COPY ONLY ## 2")));
    EXPECT_EQ(ini.readString("TARNOVW", "comport"), "## REG COPY ONLY ## 2");
    // Inside the change set the write is visible to reads, but the file on disk is unchanged.
    EXPECT_EQ(platform::readFile(path).value_or(""), "[TARNOVW]\r\npmode=0\r\n");
    // Another writer changes the file before the change set ends.
    ASSERT_TRUE(platform::writeFileAtomic(path, "[TARNOVW]\r\npmode=0\r\nED1=Writer\r\n"));
  }
  // When the set ends, its key is appended to the lines now on disk, so ED1 is kept.
  EXPECT_EQ(platform::readFile(path).value_or(""), "[TARNOVW]\r\npmode=0\r\nED1=Writer\r\ncomport=## REG COPY ONLY ## 2\r\n");
}

}  // namespace
