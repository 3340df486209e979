/*
 * Serves an OnlineTester over a PtyLine. run gathers the program's bytes until the line goes
 * quiet, hands them to the tester and sends its answer. Every intervalMs it also asks the tester
 * for its next transmission. The mutex guards the tester, so commands() can be read from another
 * thread while run works.
 */
#include "tools/testersim/online_simulator.h"

#include <chrono>
#include <ostream>

namespace testersim {

namespace {
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void OnlineSimulator::send(const std::string& bytes) {
  for (char c : bytes)
    if (!line_.writeByte(static_cast<std::uint8_t>(c), 1000)) return;
}

void OnlineSimulator::run(const std::atomic<bool>& stop) {
  std::int64_t next = nowMs() + intervalMs_;
  std::string received;
  while (!stop) {
    std::int64_t left = next - nowMs();
    std::uint8_t b = 0;
    // Reads wait at most 50 ms and never past the next transmission time. A gap of one slice, or
    // the deadline, ends the burst gathered so far.
    if (left > 0 && line_.readByte(b, static_cast<int>(left < 50 ? left : 50))) {
      received += static_cast<char>(b);
      continue;
    }
    if (!received.empty()) {
      std::string reply;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The rate is read at hand-over, so bytes written before a rate change are judged by the
        // new rate.
        reply = tester_.receive(received, line_.lineRate());
      }
      if (trace_) *trace_ << "received " << received.size() << " bytes at " << line_.lineRate() << " baud\n";
      received.clear();
      send(reply);
    }
    if (nowMs() < next) continue;
    // next counts from now, not from the old deadline, so late rounds do not pile up extra
    // transmissions.
    next = nowMs() + intervalMs_;
    std::string record;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      record = tester_.nextTransmission(line_.lineRate());
    }
    if (!record.empty()) {
      if (trace_) *trace_ << "sending " << record.size() << " bytes\n";
      send(record);
    }
  }
}

std::vector<std::string> OnlineSimulator::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tester_.commands();
}

}  // namespace testersim
