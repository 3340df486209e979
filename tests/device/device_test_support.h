// Shared fixture of the device tests: a private settings folder, the headless Host with an
// answer script, the device log lines collected, and the fake clock or an in-memory port when a
// test asks for them.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/memory_port.h"
#include "platform/clock.h"
#include "ui/headless_host.h"

namespace devtest {

// The device log lines since the fixture started.
std::vector<std::string>& logLines();
bool logHas(const std::string& line);  // exact line (with its CR LF)
int logCount(const std::string& line);
// Keeps only the first `keep` lines from now on, while loggedLineCount() counts them all: for a
// test whose read, when it goes wrong, logs a line per pass for seconds.
void keepLogLines(size_t keep);
long long loggedLineCount();
// Lines beginning with prefix among those kept.
int logCountStartingWith(const std::string& prefix);

// Ports open on their tty devices as in the program, and `then` runs once, right after the
// program wrote bytes that end with `tail` (the tester took the command, then the line went dead).
void afterWriteOf(const std::string& tail, std::function<void()> then);

// A port that forwards to a line the test keeps, so that the test sees the line after the
// program closed its port.
std::unique_ptr<device::Port> shareLine(std::shared_ptr<device::MemoryPort> line);

// A Host whose progress dialogs report one cancel press after a number of pumps (-1: never).
class TestHost : public ui::HeadlessHost {
 public:
  explicit TestHost(std::vector<std::string> answers, std::ostream* out) : HeadlessHost(std::move(answers), out) {}
  std::unique_ptr<ui::Progress> openProgress(const std::string& title, const std::string& text) override;
  int cancelAfterPumps = -1;
  std::string cancelOnText;  // or: a cancel press once a dialog showed this text ("5%")
  bool stickyCancel = false;  // a pressed dialog stays cancelled, as a Qt progress dialog does
  std::vector<std::string> progressTitles;
  std::vector<std::string> progressTexts;  // every text a dialog showed
  int openDialogs = 0;
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers for the message boxes and questions, in order.
  void answers(std::vector<std::string> list);
  const std::vector<std::string>& shown() const { return host_->shown(); }
  TestHost& host() { return *host_; }
  void useFakeClock();
  platform::FakeClock& fakeClock() { return *clock_; }
  // Every port opens this one in-memory line (the port objects share it).
  device::MemoryPort& useMemoryPort();
  // Writes TARNOVW.INI.
  void writeIni(const std::string& text);

  std::string tmp_;  // private folder of this test, with trailing '/'
  std::ostringstream hostOut_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<platform::FakeClock> clock_;
  std::shared_ptr<device::MemoryPort> memory_;
};

}  // namespace devtest

#include <atomic>
#include <map>
#include <thread>

#include "tools/testersim/framed_tester.h"
#include "tools/testersim/master_data_receiver.h"
#include "tools/testersim/simulator.h"

namespace devtest {

// A data file split into its header and records (field number to value), checking that every
// token is "number,value" followed by a NUL byte and every line ends with CR LF.
struct DataFile {
  std::string header;
  std::vector<std::map<int, std::string>> records;
  bool wellFormed = true;
};
DataFile parseDataFile(const std::string& bytes);
std::string readText(const std::string& path);

// The simulator on its own thread, its device mapped to COM1 in TARNOVW.INI.
class SimulatorRun {
 public:
  SimulatorRun(const std::string& description, testersim::SimOptions options, const std::string& iniPath,
               int port = 1);
  ~SimulatorRun();
  testersim::Simulator& sim() { return *sim_; }
  bool ok() const { return ok_; }
  // Ends the simulator and closes its end of the pseudo-terminal, as when the tester's process
  // dies or its adapter is pulled: the program's end of the line hangs up. sim() is gone after.
  void hangUp();

 private:
  std::unique_ptr<testersim::Simulator> sim_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool ok_ = false;
};

// A tester of the driver library's framed families (tools/testersim/framed_memory.h) on its own
// thread, mapped to COM1; a memory file of the description is looked for in demodata/.
class FramedRun {
 public:
  FramedRun(const std::string& description, testersim::SimOptions options, const std::string& iniPath);
  ~FramedRun();
  bool ok() const { return ok_; }
  testersim::FramedTester& sim() { return *sim_; }

 private:
  std::unique_ptr<testersim::FramedTester> sim_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool ok_ = false;
};

// A QXN tester on its own thread, its device mapped to COM1 in TARNOVW.INI.
class QxnSimulatorRun {
 public:
  QxnSimulatorRun(const std::string& iniPath, testersim::QxnOptions options = {});
  ~QxnSimulatorRun();
  bool ok() const { return ok_; }
  const testersim::MasterDataReceiver& receiver() const { return sim_.receiver(); }

 private:
  testersim::QxnSimulator sim_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool ok_ = false;
};

std::string exampleDescription(const std::string& name);  // tools/testersim/examples/<name>

}  // namespace devtest
