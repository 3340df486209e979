// The reading jobs of the command line, run as a user runs them: tarnovw "/2r" and "/kr" with a
// target, against the simulator on a pseudo-terminal mapped to COM1.
#include <sys/wait.h>

#include "app/settings.h"
#include "device_test_support.h"
#include "platform/files.h"

namespace {

class ReadJobCli : public devtest::DeviceTest {
 protected:
  int run(const std::string& args) {
    std::string errFile = tmp_ + "stderr.txt";
    std::string cmd = "env TARNOVW_UI=headless HOME='" + tmp_ + "' timeout 120 " + std::string(TNV_BIN_DIR) +
                      "/tarnovw " + args + " 2>'" + errFile + "' </dev/null";
    int status = std::system(cmd.c_str());
    errText_ = devtest::readText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errText_;
};

TEST_F(ReadJobCli, TheKalorin204IsReadIntoTheTarget) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "k204.p2";
  EXPECT_EQ(run("/2r" + target), 0) << errText_;
  auto file = devtest::parseDataFile(devtest::readText(target));
  EXPECT_EQ(file.header, "VDE0204,2.01");
  ASSERT_EQ(file.records.size(), 4u) << errText_;
  EXPECT_EQ(file.records[0][12], "12 mOhm");
  EXPECT_EQ(file.records[0][17], "1.5 Ohm");
  EXPECT_EQ(file.records[1][7], "2");
  EXPECT_EQ(file.records[2][12], "12.5 Ohm");
  EXPECT_EQ(file.records[3][52], ">***");
}

TEST_F(ReadJobCli, TheKalorinCIsReadIntoTheTarget) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "kc.pt";
  EXPECT_EQ(run("-kr " + target), 0) << errText_;
  auto file = devtest::parseDataFile(devtest::readText(target));
  EXPECT_EQ(file.header, "VDE0101,3.01");
  ASSERT_EQ(file.records.size(), 2u) << errText_;
  EXPECT_EQ(file.records[0][41], "30mA A");
}

TEST_F(ReadJobCli, ARejectedSumEndsWithTheMessagesAndNoTarget) {
  testersim::SimOptions opt;
  opt.wrongSum = true;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "never.p2";
  EXPECT_EQ(run("/2r" + target), 1);  // the job failed
  EXPECT_NE(errText_.find("MsgBox: Checksum error."), std::string::npos) << errText_;
  EXPECT_NE(errText_.find("MsgBox: Fehler beim Auslesen"), std::string::npos) << errText_;
  EXPECT_FALSE(platform::fileExists(target));
}

// A memory transfer that breaks off falls back to the text mode, which reads only the current
// values: the person is told, and a file already at the target is not replaced by the reduced data
// unless they say yes (a script does not: the target stays and the read is kept aside).
TEST_F(ReadJobCli, ABrokenOffKalorinCTransferNeverReplacesTheTargetWithReducedData) {
  testersim::SimOptions opt;
  opt.breakOffAfter = 40;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "kc.pt";
  ASSERT_TRUE(platform::writeFileAtomic(target, "VDE0101,3.01\r\n1,full memory\r\n"));
  run("-kr " + target);
  EXPECT_NE(errText_.find("MsgBox: Die Speicherübertragung wurde abgebrochen. Es konnten nur die reduzierten Daten"),
            std::string::npos)
      << errText_;
  EXPECT_NE(errText_.find("MsgBox: Datei '" + target + "' schon vorhanden. Überschreiben?"), std::string::npos);
  EXPECT_EQ(devtest::readText(target), "VDE0101,3.01\r\n1,full memory\r\n");
  auto kept = errText_.find("MsgBox: Daten werden in der Datei ");
  ASSERT_NE(kept, std::string::npos) << errText_;
  std::string keptPath = errText_.substr(kept + 34, errText_.find(" gespeichert.", kept) - kept - 34);
  EXPECT_NE(devtest::readText(keptPath).find("VDE0101,3.01"), std::string::npos) << keptPath;
}

}  // namespace
