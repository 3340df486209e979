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

}  // namespace
