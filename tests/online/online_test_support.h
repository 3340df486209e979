// Shared fixture of the on-line test tests: a fake clock, the headless Host with scripted answers,
// the trace capture and private folders.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <sstream>
#include <string>

#include "online/link_state.h"
#include "online/trace.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ui/headless_host.h"

namespace online::testing {

inline std::string testTmpDir() {
  const char* t = std::getenv("TNV_TEST_TMP");
  std::string dir = t && *t ? t : "/tmp/tnv_online_test";
  platform::makeDirs(dir);
  return dir;
}

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = testTmpDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(tmp);  // every run starts from an empty folder
    platform::makeDirs(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
    platform::setClockForTesting(&clock);
    ui::setHost(&host);
    setTraceCaptureForTesting(&trace);
  }
  void TearDown() override {
    setTraceCaptureForTesting(nullptr);
    ui::setHost(nullptr);
    platform::setClockForTesting(nullptr);
  }
  bool traced(const std::string& text) const { return trace.find(text) != std::string::npos; }

  std::string tmp;
  platform::FakeClock clock{100000};
  std::ostringstream hostOut;
  ui::HeadlessHost host{{}, &hostOut};
  std::string trace;
};

// A byte source for the record poll: bytes wait in a queue as in the port's input buffer.
class FakeSource : public RecordSource {
 public:
  LinkState link;
  std::deque<std::uint8_t> queue;
  bool port = true;
  int purges = 0, reopens = 0, transfers = 0;
  platform::FakeClock* clock = nullptr;  // when set, every byte read takes perByteMs
  int perByteMs = 0;
  bool endless = false;                  // an endless stream of noise

  void send(const std::string& bytes) { queue.insert(queue.end(), bytes.begin(), bytes.end()); }

  LinkState& linkState() override { return link; }
  bool hasPort() const override { return port; }
  int ComRd(std::uint8_t* buffer, int max) override {
    if (max <= 0) return 0;
    if (clock && perByteMs) clock->advance(perByteMs);
    if (endless) {
      *buffer = 'x';
      return 1;
    }
    if (queue.empty()) return 0;
    *buffer = queue.front();
    queue.pop_front();
    return 1;
  }
  void PurgeTesterPort(int) override {
    ++purges;
    queue.clear();
  }
  void clearLineErrors() override {}
  void SetRzthTransfer(int) override { ++transfers; }
  void reopenAfterSilence(GuidedTestState*) override { ++reopens; }
};

}  // namespace online::testing
