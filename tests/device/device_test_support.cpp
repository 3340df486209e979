/*
 * Builds the private world each device test runs in and the helpers that drive it. SetUp gives the
 * test its own folder tree, points the config and temp environment variables and the app settings
 * into it, installs a TestHost as the UI host and sends device log lines into a collected list;
 * TearDown unhooks them again. Port openers can be swapped: useMemoryPort makes every open share
 * one MemoryPort, and afterWriteOf wraps real tty ports in a WatchedPort. The run classes start a
 * simulator, map its device in TARNOVW.INI and play it on a thread until stop_ is set; their
 * destructors set stop_ and join that thread.
 */
#include "device_test_support.h"

#include <cstdlib>

#include "app/settings.h"
#include "device/comport.h"
#include "device/devlog.h"
#include "device/progress.h"
#include "device/tty_port.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/shared_port.h"

namespace devtest {
namespace {

// The all-ones value is the largest size_t, so every line is kept until keepLogLines lowers it;
// SetUp restores it for each test.
size_t g_keepLines = static_cast<size_t>(-1);
long long g_loggedLines = 0;

// Counts every line but stores only up to the cap: with keepLogLines(2) and five lines logged,
// logLines() holds 2 and loggedLineCount() is 5.
void collect(const std::string& line) {
  ++g_loggedLines;
  if (logLines().size() < g_keepLines) logLines().push_back(line);
}

// A tty port that runs the test's action once the program wrote the watched bytes.
class WatchedPort final : public testsupport::ForwardingPort {
 public:
  // One Watch is shared by the opener and every port it opens, so the action fires once even when
  // the program reopens its port.
  struct Watch {
    std::string tail;
    std::function<void()> then;
    std::string written;  // the last bytes written, as many as the tail has
    bool done = false;
  };
  WatchedPort(std::unique_ptr<device::Port> line, std::shared_ptr<Watch> watch)
      : ForwardingPort(std::move(line)), watch_(std::move(watch)) {}
  device::WriteOutcome write(const std::uint8_t* b, int n, std::int64_t ms, int* w, int* e) override {
    device::WriteOutcome outcome = ForwardingPort::write(b, n, ms, w, e);
    Watch& watch = *watch_;
    // Only the *w bytes the line really took are watched, not all n offered.
    if (!watch.done && *w > 0) {
      watch.written.append(reinterpret_cast<const char*>(b), static_cast<size_t>(*w));
      // Keeps a window of the last tail.size() bytes: with tail "AB", writing "xA" and then "B"
      // gives "xAB", which is cut to "AB" and matches.
      if (watch.written.size() > watch.tail.size())
        watch.written.erase(0, watch.written.size() - watch.tail.size());
      if (watch.written == watch.tail) {
        // done is set before then() runs, so a write made from inside then() is not watched again.
        watch.done = true;
        watch.then();
      }
    }
    return outcome;
  }

 private:
  std::shared_ptr<Watch> watch_;
};

class TestProgress : public ui::Progress {
 public:
  // The constructor and destructor keep host_.openDialogs equal to the number of live dialogs.
  TestProgress(TestHost& host, int cancelAfter) : host_(host), left_(cancelAfter) { ++host_.openDialogs; }
  ~TestProgress() override { --host_.openDialogs; }
  void setText(const std::string& text) override {
    host_.progressTexts.push_back(text);
    // A matching text arms a press on the next pump; clearing cancelOnText makes it a single
    // press.
    if (!host_.cancelOnText.empty() && text == host_.cancelOnText) {
      host_.cancelOnText.clear();
      left_ = 0;
    }
  }
  void setPercent(int) override {}
  // Returns true for a cancel press. left_ counts pumps down: with cancelAfter 3, the first three
  // pumps return false and the fourth returns true; -1 never presses.
  bool pump() override {
    if (pressed_) return true;
    if (left_ < 0) return false;
    if (left_ == 0) {
      left_ = -1;  // one press, in this dialog and in those opened later
      // Dialogs opened later take cancelAfterPumps at open time, so -1 here keeps them from
      // pressing again.
      host_.cancelAfterPumps = -1;
      // With stickyCancel, every later pump of this dialog also reports the press.
      pressed_ = host_.stickyCancel;
      return true;
    }
    --left_;
    return false;
  }

 private:
  TestHost& host_;
  int left_;
  bool pressed_ = false;
};

}  // namespace

std::unique_ptr<device::Port> shareLine(std::shared_ptr<device::MemoryPort> line) {
  return std::make_unique<testsupport::SharedPort>(std::move(line));
}

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

bool logHas(const std::string& line) { return logCount(line) > 0; }

int logCount(const std::string& line) {
  int n = 0;
  // Compares whole lines, so the CR LF must be part of the line asked for.
  for (const auto& l : logLines()) n += l == line;
  return n;
}

void keepLogLines(size_t keep) { g_keepLines = keep; }

long long loggedLineCount() { return g_loggedLines; }

int logCountStartingWith(const std::string& prefix) {
  int n = 0;
  // rfind at position 0 matches only at the start, making this a prefix test.
  for (const auto& l : logLines()) n += l.rfind(prefix, 0) == 0;
  return n;
}

// Replaces the port opener until TearDown; a tty that cannot be opened gives nullptr, as the plain
// opener would.
void afterWriteOf(const std::string& tail, std::function<void()> then) {
  auto watch = std::make_shared<WatchedPort::Watch>();
  watch->tail = tail;
  watch->then = std::move(then);
  device::setPortOpenerForTesting([watch](const std::string& path) -> std::unique_ptr<device::Port> {
    auto tty = device::TtyPort::open(path);
    if (!tty) return nullptr;
    return std::make_unique<WatchedPort>(std::move(tty), watch);
  });
}

std::unique_ptr<ui::Progress> TestHost::openProgress(const std::string& title, const std::string& text) {
  progressTitles.push_back(title);
  if (!text.empty()) progressTexts.push_back(text);
  // The dialog copies the current cancelAfterPumps, so changing it later affects only dialogs
  // opened afterwards.
  return std::make_unique<TestProgress>(*this, cancelAfterPumps);
}

void DeviceTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const char* base = std::getenv("TNV_TEST_TMP");
  // An unset or empty TNV_TEST_TMP falls back to the default, giving for example
  // "/tmp/tnv-device-tests/DriverRead.ClearingTheMemoryAsksFirst/".
  tmp_ = std::string(base && *base ? base : "/tmp/tnv-device-tests") + "/" + info->test_suite_name() + "." +
         info->name() + "/";
  std::string cmd = "rm -rf '" + tmp_ + "'";
  // Removes what an earlier run of the same test left; a failed ASSERT ends SetUp at once.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  ASSERT_TRUE(platform::makeDirs(tmp_ + "config"));
  ASSERT_TRUE(platform::makeDirs(tmp_ + "data"));
  ASSERT_TRUE(platform::makeDirs(tmp_ + "tmp"));
  // The variables are set before the settings are rebuilt and configDir() is called below.
  setenv("XDG_CONFIG_HOME", (tmp_ + "config").c_str(), 1);
  setenv("TMPDIR", (tmp_ + "tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (tmp_ + "tmp").c_str(), 1);
  app::Settings& s = app::settings();
  // Starts from default settings so nothing one test changed reaches the next.
  s = app::Settings{};
  s.iniPath = platform::configDir() + "TARNOVW.INI";
  s.dataPath = tmp_ + "data/";
  s.comPortIndex = 0;
  platform::setProgramDirForTesting(std::string(TNV_BIN_DIR) + "/");
  host_ = std::make_unique<TestHost>(std::vector<std::string>{}, &hostOut_);
  ui::setHost(host_.get());
  // The log state is reset before the sink is installed, so no line from the previous test counts.
  logLines().clear();
  g_keepLines = static_cast<size_t>(-1);
  g_loggedLines = 0;
  device::setLogSink(&collect);
}

void DeviceTest::TearDown() {
  // TearDown reverses SetUp's hooks, so later tests start with the program's own port opener, host
  // and clock.
  device::CloseProgress();
  device::setLogSink(nullptr);
  device::setPortOpenerForTesting(nullptr);
  ui::setHost(nullptr);
  platform::setClockForTesting(nullptr);
}

void DeviceTest::answers(std::vector<std::string> list) {
  for (auto& a : list) host_->addAnswer(a);
}

void DeviceTest::useFakeClock() {
  clock_ = std::make_unique<platform::FakeClock>(100000);
  platform::setClockForTesting(clock_.get());
}

device::MemoryPort& DeviceTest::useMemoryPort() {
  memory_ = std::make_shared<device::MemoryPort>();
  auto line = memory_;
  // The lambda holds its own shared_ptr, so the line outlives memory_ being replaced and every
  // opened port writes to the same one.
  device::setPortOpenerForTesting([line](const std::string&) { return shareLine(line); });
  return *memory_;
}

void DeviceTest::writeIni(const std::string& text) {
  ASSERT_TRUE(platform::writeFileAtomic(app::settings().iniPath, text));
}

}  // namespace devtest

#include "platform/inifile.h"

namespace devtest {

// The header runs up to the first CR LF; each later line is split at NULs into "number,value"
// tokens. "VDE0701\r\n27,ALT\0\r\n" gives header "VDE0701" and one record {27: "ALT"}. A repeated
// field number keeps its last value, and a missing CR LF or NUL takes the rest and clears
// wellFormed.
DataFile parseDataFile(const std::string& bytes) {
  DataFile f;
  size_t pos = bytes.find("\r\n");
  if (pos == std::string::npos) {
    f.wellFormed = false;
    return f;
  }
  f.header = bytes.substr(0, pos);
  pos += 2;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      f.wellFormed = false;
      end = bytes.size();
    }
    std::string line = bytes.substr(pos, end - pos);
    std::map<int, std::string> rec;
    size_t t = 0;
    while (t < line.size()) {
      size_t nul = line.find('\0', t);
      if (nul == std::string::npos) {
        f.wellFormed = false;
        nul = line.size();
      }
      std::string token = line.substr(t, nul - t);
      size_t comma = token.find(',');
      if (comma == std::string::npos) f.wellFormed = false;
      else rec[std::atoi(token.substr(0, comma).c_str())] = token.substr(comma + 1);
      t = nul + 1;
    }
    f.records.push_back(rec);
    // When the last line had no CR LF, end is bytes.size(), so pos passes the end and the loop
    // stops.
    pos = end + 2;
  }
  return f;
}

// A missing or unreadable file reads as an empty string.
std::string readText(const std::string& path) { return platform::readFile(path).value_or(""); }

SimulatorRun::SimulatorRun(const std::string& description, testersim::SimOptions options, const std::string& iniPath,
                           int port) {
  std::string error;
  auto desc = testersim::parseDescription(description, &error);
  EXPECT_TRUE(desc) << error;
  // On a failed parse or start, ok_ stays false and no thread is started.
  if (!desc) return;
  sim_ = std::make_unique<testersim::Simulator>(*desc, options);
  ok_ = sim_->start(&error);
  EXPECT_TRUE(ok_) << error;
  if (!ok_) return;
  // The thread starts only after PORTS maps COM<port> to the simulator's device, so the program
  // finds it.
  platform::IniFile(iniPath).writeString("PORTS", "COM" + std::to_string(port), sim_->devicePath());
  thread_ = std::thread([this] { sim_->run(stop_); });
}

SimulatorRun::~SimulatorRun() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SimulatorRun::hangUp() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // After the join the simulator is destroyed; the destructor then finds no joinable thread.
  sim_.reset();
}

FramedRun::FramedRun(const std::string& description, testersim::SimOptions options, const std::string& iniPath) {
  std::string error;
  // Memory files named by the description are looked up in demodata/.
  auto memory = testersim::parseFramedDescription(description, std::string(TNV_SOURCE_DIR) + "/demodata/", &error);
  EXPECT_TRUE(memory) << error;
  if (!memory) return;
  sim_ = std::make_unique<testersim::FramedTester>(*memory, options);
  ok_ = sim_->start(&error);
  EXPECT_TRUE(ok_) << error;
  if (!ok_) return;
  platform::IniFile(iniPath).writeString("PORTS", "COM1", sim_->devicePath());
  thread_ = std::thread([this] { sim_->run(stop_); });
}

FramedRun::~FramedRun() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

QxnSimulatorRun::QxnSimulatorRun(const std::string& iniPath, testersim::QxnOptions options) : sim_(std::move(options)) {
  std::string error;
  ok_ = sim_.start(&error);
  EXPECT_TRUE(ok_) << error;
  if (!ok_) return;
  platform::IniFile(iniPath).writeString("PORTS", "COM1", sim_.devicePath());
  thread_ = std::thread([this] { sim_.run(stop_); });
}

QxnSimulatorRun::~QxnSimulatorRun() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::string exampleDescription(const std::string& name) {
  return readText(std::string(TNV_SOURCE_DIR) + "/tools/testersim/examples/" + name);
}

}  // namespace devtest
