/*
 * Tests a Registry that keeps Windows-style keys and typed values in files under the folder it is
 * given, with one file per root named by filePath. A second Registry on the same folder reads back
 * what the first wrote, which is how persistence is checked. Error results are the Windows codes
 * kErrorFileNotFound and kErrorAccessDenied, and 0 means success. Damaged file lines are skipped,
 * and a failed write leaves the stored value unchanged. Inside a SettingsChangeSet, writes stay in
 * memory until commit, which merges them into the file as it then is.
 */
#include "platform/registry.h"
#include "platform/settings_files.h"

#include <sys/stat.h>

#include "support/test_env.h"

namespace {

using platform::RegRoot;

class RegistryTest : public testenv::PrivateWorld {};

TEST_F(RegistryTest, ValuesOfEveryTypeSurviveAReload) {
  platform::Registry reg(root + "/reg");
  // The Registry is built before its folder exists, and the folder is made before the first write.
  platform::makeDirs(root + "/reg");
  // Eight bytes: backslash, quote, a control byte, a byte above 0x7F and a newline must all
  // survive the file format's escaping. The length is passed so that nothing cuts the string
  // short.
  std::string odd("a\\b\"c\x01\xe4\n", 8);
  ASSERT_EQ(reg.setString(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "datapath", odd), 0);
  // Four raw bytes, three of them NUL, so the length is given explicitly.
  ASSERT_EQ(reg.setValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "n", platform::kRegDword,
                         std::string("\x10\0\0\0", 4)),
            0);
  ASSERT_EQ(reg.setString(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "", "default"), 0);

  platform::Registry again(root + "/reg");
  platform::RegValue v;
  // Key and value names are matched without regard to case.
  ASSERT_EQ(again.queryValue(RegRoot::CurrentUser, "software\\tnv_tnv\\tarnovw", "DATAPATH", v), 0);
  EXPECT_EQ(v.data, odd);
  EXPECT_EQ(v.type, platform::kRegSz);
  ASSERT_EQ(again.queryValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "n", v), 0);
  EXPECT_EQ(v.type, platform::kRegDword);
  EXPECT_EQ(v.data, std::string("\x10\0\0\0", 4));
  ASSERT_EQ(again.queryValue(RegRoot::CurrentUser, "Software\\TNV_TNV\\TARNOVW", "", v), 0);
  EXPECT_EQ(v.data, "default");
  // The same key under LocalMachine lives in another store, so the CurrentUser value is not found
  // there.
  EXPECT_EQ(again.queryValue(RegRoot::LocalMachine, "Software\\TNV_TNV\\TARNOVW", "n", v), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, EnumeratesAndDeletesLikeWindows) {
  platform::Registry reg(root);
  // createKey makes the missing parent keys too, so Software and TNV_TNV exist afterwards.
  reg.createKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\A\\Deep");
  reg.createKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\B");
  std::vector<std::string> names;
  ASSERT_EQ(reg.subkeys(RegRoot::CurrentUser, "Software\\TNV_TNV", names), 0);
  // Only direct children are listed, so Deep does not appear, and the order here is A then B.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  // A key with subkeys is not deleted.
  EXPECT_EQ(reg.deleteKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\A"), platform::kErrorAccessDenied);
  EXPECT_EQ(reg.deleteKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\A\\Deep"), 0);
  EXPECT_EQ(reg.deleteKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\A"), 0);
  EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, "Software\\TNV_TNV\\A"));
  // Deleting a key that is already gone gives kErrorFileNotFound, not 0.
  EXPECT_EQ(reg.deleteKey(RegRoot::CurrentUser, "Software\\TNV_TNV\\A"), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsRead) {
  platform::Registry reg(root);
  // The file is written directly in the key/value line format, mixed with junk, a value with an
  // unclosed quote, invalid bytes and an unclosed key header.
  ASSERT_TRUE(platform::writeFileAtomic(reg.filePath(RegRoot::CurrentUser),
                                        "garbage\n[Software\\K]\n1 \"ok\" \"yes\"\n1 \"broken\n\xff\xfe\n[unclosed\n"
                                        "1 \"lost\" \"x\"\n"));
  platform::RegValue v;
  EXPECT_EQ(reg.queryValue(RegRoot::CurrentUser, "Software\\K", "ok", v), 0);
  EXPECT_EQ(v.data, "yes");
  EXPECT_EQ(reg.queryValue(RegRoot::CurrentUser, "Software\\K", "broken", v), platform::kErrorFileNotFound);
}

TEST_F(RegistryTest, AFileThatCannotBeWrittenGivesAnErrorAndStaysAsItWas) {
  // chmod does not stop root from writing, so the failure cannot be provoked as root.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  platform::Registry reg(root + "/ro");
  platform::makeDirs(root + "/ro");
  ASSERT_EQ(reg.setString(RegRoot::CurrentUser, "Software\\K", "a", "1"), 0);
  ::chmod((root + "/ro").c_str(), 0555);
  EXPECT_NE(reg.setString(RegRoot::CurrentUser, "Software\\K", "a", "2"), 0);
  ::chmod((root + "/ro").c_str(), 0755);
  platform::RegValue v;
  ASSERT_EQ(reg.queryValue(RegRoot::CurrentUser, "Software\\K", "a", v), 0);
  EXPECT_EQ(v.data, "1");
}

}  // namespace

namespace {

// A change set writes each file once at its end, on the file as it is then: what another run wrote
// meanwhile stays, and this run's values win only where it changed them.
TEST_F(RegistryTest, AChangeSetWritesOnceAtItsEndAndKeepsWhatAnotherRunWrote) {
  platform::makeDirs(root + "/reg");
  platform::Registry reg(root + "/reg");
  const std::string key = "Software\\TNV_TNV\\TARNOVW";
  ASSERT_EQ(reg.setString(RegRoot::CurrentUser, key, "lfn_RS", "old"), 0);
  std::string file = reg.filePath(RegRoot::CurrentUser);
  std::string before = platform::readFile(file).value_or("");
  {
    // While changes is in scope, setString updates only what this Registry sees, and commit writes
    // it.
    platform::SettingsChangeSet changes;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(reg.setString(RegRoot::CurrentUser, key, "v" + std::to_string(i), "x"), 0);
    ASSERT_EQ(reg.setString(RegRoot::CurrentUser, key, "lfn_RS", "new"), 0);
    // This run sees its own values at once; the file has none of them yet.
    platform::RegValue v;
    ASSERT_EQ(reg.queryValue(RegRoot::CurrentUser, key, "v7", v), 0);
    EXPECT_EQ(platform::readFile(file).value_or(""), before);
    // Another run writes meanwhile.
    std::string theirs = platform::readFile(file).value_or("") + "[" + key + "]\n1 \"TNAME\" \"Anna\"\n";
    ASSERT_TRUE(platform::writeFileAtomic(file, theirs));
    EXPECT_TRUE(changes.commit());
  }
  // A fresh Registry rereads the merged file: TNAME from the other run, lfn_RS from this run, and
  // all 50 new values.
  platform::Registry after(root + "/reg");
  platform::RegValue v;
  ASSERT_EQ(after.queryValue(RegRoot::CurrentUser, key, "TNAME", v), 0);
  EXPECT_EQ(v.data, "Anna");
  ASSERT_EQ(after.queryValue(RegRoot::CurrentUser, key, "lfn_RS", v), 0);
  EXPECT_EQ(v.data, "new");
  ASSERT_EQ(after.queryValue(RegRoot::CurrentUser, key, "v49", v), 0);
}

}  // namespace
