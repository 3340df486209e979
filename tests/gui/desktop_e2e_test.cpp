// The desktop program end to end, as a person uses it: the real tarnovw on a virtual X display
// (xvfb-run), acting through its widgets by the script of TARNOVW_UI_SCRIPT, with the KALORIN 204
// simulator on a pseudo-terminal mapped to COM1.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/settings.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

class DesktopE2E : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    data_ = tmp_ + "data/";
    // A data folder is set, so no first-start question comes; the port is COM1.
    ASSERT_TRUE(platform::makeDirs(platform::configDir()));
    ASSERT_TRUE(platform::writeFileAtomic(platform::configDir() + "HKCU.keys",
                                          "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + data_ +
                                              "\"\n1 \"lfn_PP\" \"" + data_ + "\"\n1 \"comport\" \"1\"\n"));
  }
  // Runs the program with the script; the exit code (97: a step did not come true).
  int run(const std::string& script, const std::string& args = "") {
    std::string scriptFile = tmp_ + "script.txt", errFile = tmp_ + "stderr.txt";
    std::ofstream(scriptFile) << script;
    std::string cmd = "env -u TARNOVW_UI -u QT_QPA_PLATFORM HOME='" + tmp_ + "' TARNOVW_UI_SCRIPT='" + scriptFile +
                      "' timeout 240 xvfb-run -a " + std::string(TNV_BIN_DIR) + "/tarnovw " + args + " 2>'" + errFile +
                      "' </dev/null >/dev/null";
    int status = std::system(cmd.c_str());
    errText_ = devtest::readText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string keys() { return platform::readFile(platform::configDir() + "HKCU.keys").value_or(""); }
  std::string data_, errText_;
};

TEST_F(DesktopE2E, ReadTheKalorin204ReopenItFromTheListAndFindItAgainNextStart) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorin204.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());

  // A file another program writes into the data folder once the watch runs.
  const std::string marker = tmp_ + "watch-started";
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop && !platform::fileExists(marker)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!stop) std::ofstream(data_ + "watched.pp") << "written by another program";
  });
  int code = run(
      "wait ctl1242\n"
      "expect ctl1203 COM1\n"
      "expect-count ctl1260 0\n"
      "click ctl1242\n"
      "answer OK\n"             // the instruction: start the transfer at the tester
      "wait nextStepDialog\n"  // read, named and loaded: what next?
      "answer Abbrechen\n"
      "expect-count ctl1260 1\n"
      "expect ctl1210 KALORIN 204\n"
      "dblclick ctl1260 0\n"  // the same file again from the recent list, its records to take
      "wait recordListDialog\n"
      "answer OK\n"
      "wait nextStepDialog\n"
      "answer Abbrechen\n"
      "sleep 2500\n"  // the folder watch has had its first look
      "signal " + marker + "\n"
      "wait-item ctl1260 watched.pp\n"
      "click ctl2\n");
  stop = true;
  writer.join();
  EXPECT_EQ(code, 0) << errText_;
  EXPECT_NE(errText_.find("ui-script: click ctl2"), std::string::npos) << errText_;

  // The new data file in the data folder, in the settings with the port.
  std::string newFile;
  for (const auto& entry : std::filesystem::directory_iterator(data_))
    if (entry.path().extension() == ".p2") newFile = entry.path().filename().string();
  ASSERT_FALSE(newFile.empty()) << errText_;
  auto file = devtest::parseDataFile(devtest::readText(data_ + newFile));
  EXPECT_EQ(file.header, "VDE0204,2.01");
  EXPECT_EQ(file.records.size(), 4u);
  std::string k = keys();
  EXPECT_NE(k.find("\"comport\" \"1\""), std::string::npos) << k;
  EXPECT_NE(k.find(data_ + newFile), std::string::npos) << k;
  EXPECT_NE(k.find(data_ + "watched.pp"), std::string::npos) << k;

  // The next start reads the lists and the port back.
  code = run(
      "wait ctl1260\n"
      "expect-count ctl1260 2\n"
      "expect ctl1260 watched.pp\n"
      "expect ctl1203 COM1\n"
      "click ctl2\n");
  EXPECT_EQ(code, 0) << errText_;
}

// A double click on a data file in the file manager starts "tarnovw FILE": the menu dialog opens
// with the file loaded (its records chosen), asks what next, and lists it first among the recent data files.
TEST_F(DesktopE2E, ADataFileNamedOnTheCommandLineOpensInTheMenuDialog) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  ASSERT_TRUE(platform::makeDirs(data_));
  const std::string file = data_ + "Anlage.pt";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Kalorin_C_Verwaltung.pt", file));
  int code = run(
      "wait recordListDialog\n"  // its records to take, as from the open button
      "answer OK\n"
      "wait nextStepDialog\n"
      "answer Abbrechen\n"
      "expect ctl1260 Anlage.pt\n"
      "click ctl2\n",
      "'" + file + "'");
  EXPECT_EQ(code, 0) << errText_;
  EXPECT_NE(keys().find("\"lfn_PP01\" \"" + file + "\""), std::string::npos) << keys();
}

// Logging out ends the program with SIGTERM, perhaps while it shows a box of its start (before its
// message loop runs): the box is closed as its Escape key would close it, every dialog the start
// shows after it too, and the program ends instead of waiting in its loop.
TEST_F(DesktopE2E, ASigtermEndsTheProgramWhileAStartUpBoxIsOpen) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // No settings: the first start asks about the data folder before the loop runs.
  ASSERT_TRUE(platform::removeFile(platform::configDir() + "HKCU.keys"));
  const std::string boxShown = tmp_ + "box-shown";
  std::atomic<bool> stop{false};
  std::thread terminator([&] {
    while (!stop && platform::readFile(boxShown).value_or("").empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!stop) ::kill(static_cast<pid_t>(std::stol(*platform::readFile(boxShown))), SIGTERM);
  });
  auto started = std::chrono::steady_clock::now();
  int code = run("wait-dialog\nsignal " + boxShown + "\nsleep 50000\n");
  stop = true;
  terminator.join();
  EXPECT_TRUE(platform::fileExists(boxShown)) << errText_;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(40)) << errText_;
  EXPECT_EQ(code, 0) << errText_;
}

}  // namespace

namespace {

// The DORANEX/MIRALEX button reads the simulated tester through the driver library: the new .ps
// file holds the tester's records and the tester's log lies beside it.
TEST_F(DesktopE2E, TheDoranexButtonReadsTheTesterThroughTheDriverLibrary) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  int code = run(
      "wait ctl1239\n"
      "expect ctl1203 COM1\n"
      "click ctl1239\n"
      "wait kindChoiceDialog\n"  // the demo file holds appliances of several standards
      "answer OK\n"
      "wait recordListDialog\n"
      "answer OK\n"
      "wait nextStepDialog\n"
      "answer Abbrechen\n"
      "expect-count ctl1260 1\n"
      "click ctl2\n");
  EXPECT_EQ(code, 0) << errText_;
  std::string newFile;
  for (const auto& entry : std::filesystem::directory_iterator(data_))
    if (entry.path().extension() == ".ps") newFile = entry.path().string();
  ASSERT_FALSE(newFile.empty()) << errText_;
  auto got = devtest::parseDataFile(devtest::readText(newFile));
  auto memory = devtest::parseDataFile(devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/Doranex_Werkstatt.ps"));
  EXPECT_EQ(got.header, "VDE0701");
  EXPECT_EQ(got.records, memory.records);
  std::string log = newFile.substr(0, newFile.size() - 3) + ".LOG";
  EXPECT_EQ(devtest::readText(log).rfind("TARNOVWDR READ LOG 1\r\n", 0), 0u) << log;
}

}  // namespace
