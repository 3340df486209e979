// In-memory serial ports with a scripted tester behind each, for the tests of the tester link.
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/tester_transport.h"
#include "platform/clock.h"

namespace online::testing {

// How the tester behind a port behaves.
struct FakeTester {
  std::string idnReply;        // answered to "IDN?\r\n" at 19200 baud
  std::string streamAt2400;    // sent again and again while the line runs at 2400 baud
  std::string streamAt19200;   // sent again and again after "00000001SDU\r\n"
  int failingWrites = 0;       // the next writes fail
};

struct Written {
  std::int64_t tick;
  int index;
  std::string bytes;
};

class FakePorts;

class FakeLine : public TesterTransport {
 public:
  FakeLine(FakePorts& ports, int index) : ports_(ports), index_(index) {}
  bool setLine(int baud) override;
  int read(std::uint8_t* buffer, int max) override;
  int write(const std::uint8_t* bytes, int n) override;
  void purge(bool transmit, bool receive) override;
  void setDtr(bool on) override;
  void setRts(bool on) override;
  bool queryErrors() override { return true; }

  std::deque<std::uint8_t> input;
  int baud = 0;
  std::string stream;  // what the tester keeps sending

 private:
  FakePorts& ports_;
  int index_;
};

class FakePorts : public TesterPorts {
 public:
  explicit FakePorts(platform::FakeClock& clock) : clock(clock) {}

  std::unique_ptr<TesterTransport> open(int index) override {
    opened.push_back(index);
    if (!testers.count(index)) return nullptr;
    auto line = std::make_unique<FakeLine>(*this, index);
    current = line.get();
    return line;
  }
  std::vector<int> listPorts() override {
    ++listings;
    return listed;
  }
  FakeTester& tester(int index) { return testers[index]; }
  // "COM3@19200" for every line setting, in order.
  std::vector<std::string> lines;
  std::vector<int> opened;
  std::vector<Written> writes;
  std::vector<std::string> signals;  // "DTR1", "DTR0", "RTS1", "purge-rx", "purge-both"
  std::vector<int> listed;
  int listings = 0;
  int reads = 0;
  FakeLine* current = nullptr;
  std::map<int, FakeTester> testers;
  platform::FakeClock& clock;

  std::string writtenText() const {
    std::string all;
    for (const auto& w : writes) all += w.bytes;
    return all;
  }
};

inline bool FakeLine::setLine(int b) {
  baud = b;
  ports_.lines.push_back("COM" + std::to_string(index_ + 1) + "@" + std::to_string(b));
  stream = b == 2400 ? ports_.tester(index_).streamAt2400 : std::string();
  return true;
}

inline int FakeLine::read(std::uint8_t* buffer, int max) {
  ++ports_.reads;
  if (input.empty()) input.insert(input.end(), stream.begin(), stream.end());
  int n = 0;
  while (n < max && !input.empty()) {
    buffer[n++] = input.front();
    input.pop_front();
  }
  return n;
}

inline int FakeLine::write(const std::uint8_t* bytes, int n) {
  FakeTester& t = ports_.tester(index_);
  if (t.failingWrites > 0) {
    --t.failingWrites;
    return -1;
  }
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  ports_.writes.push_back({ports_.clock.tickMs(), index_, text});
  if (text == "IDN?\r\n" && baud == 19200) input.insert(input.end(), t.idnReply.begin(), t.idnReply.end());
  if (text == "00000001SDU\r\n") stream = t.streamAt19200;
  return n;
}

inline void FakeLine::purge(bool transmit, bool receive) {
  ports_.signals.push_back(transmit ? "purge-both" : "purge-rx");
  if (receive) input.clear();
}

inline void FakeLine::setDtr(bool on) { ports_.signals.push_back(on ? "DTR1" : "DTR0"); }
inline void FakeLine::setRts(bool on) { ports_.signals.push_back(on ? "RTS1" : "RTS0"); }

}  // namespace online::testing
