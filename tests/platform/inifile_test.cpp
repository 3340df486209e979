#include "platform/inifile.h"

#include "support/test_env.h"

namespace {

class IniFileTest : public testenv::PrivateWorld {};

TEST_F(IniFileTest, ReadsWithWindowsProfileSemantics) {
  std::string path = root + "/a.ini";
  ASSERT_TRUE(platform::writeFileAtomic(path,
                                        "; comment\r\n[Other]\r\nTNVDUMP=5\r\n[tarnovw]\r\n  tnvdump = 999 \r\n"
                                        "NAME=\"quoted text\"\r\nNum=12abc\r\nText=abc\r\n"));
  platform::IniFile ini(path);
  EXPECT_EQ(ini.readString("TARNOVW", "TNVDUMP"), "999");
  EXPECT_EQ(ini.readString("TARNOVW", "name"), "quoted text");
  EXPECT_EQ(ini.readString("TARNOVW", "missing", "def"), "def");
  EXPECT_EQ(ini.readString("Nowhere", "TNVDUMP", "d"), "d");
  EXPECT_EQ(ini.readInt("TARNOVW", "Num", 7), 12);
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
  EXPECT_EQ(ini.keys("TARNOVW"), std::vector<std::string>{"NOEDIT"});
}

}  // namespace
