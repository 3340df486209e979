// A serial line in memory for tests: the other end is a function that answers what is written,
// and time is the program clock (a FakeClock in tests), so a silent tester costs no real time.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/port.h"

namespace device {

class MemoryPort final : public Port {
 public:
  // Called with every block the program writes; it may feed() an answer.
  using Peer = std::function<void(MemoryPort& port, const std::uint8_t* bytes, int n)>;

  MemoryPort() = default;
  explicit MemoryPort(Peer peer) : peer_(std::move(peer)) {}

  // Bytes that arrive after delayMs on the program clock (and not before earlier ones).
  void feed(const std::string& bytes, std::int64_t delayMs = 0);
  void feedByte(std::uint8_t b, std::int64_t delayMs = 0) { feed(std::string(1, static_cast<char>(b)), delayMs); }
  void setPeer(Peer peer) { peer_ = std::move(peer); }

  // Faults: the next queue query or read fails with err; writes never complete; writes fail.
  void failNextRead(int err) { readError_ = err; }
  void breakLine(int err) { brokenError_ = err; }
  void stallWrites(bool on) { stallWrites_ = on; }
  void failWrites(int err) { writeError_ = err; }

  const std::string& written() const { return written_; }
  void clearWritten() { written_.clear(); }
  int purges() const { return purges_; }
  const LineSettings& settings() const { return settings_; }
  // Every rate the line was set to, in order.
  const std::vector<int>& rateHistory() const { return rates_; }
  // Every change of a modem line, in order: "DTR1", "DTR0", "RTS1", ...
  const std::vector<std::string>& modemLineHistory() const { return modemLines_; }

  const std::string& device() const override { return name_; }
  int bytesWaiting() override;
  int readWaiting(std::uint8_t* buffer, int n) override;
  bool waitReadable(std::int64_t timeoutMs) override;
  WriteOutcome write(const std::uint8_t* bytes, int n, std::int64_t timeoutMs, int* written, int* error) override;
  void purge() override;
  bool getLineSettings(LineSettings& out) override;
  bool setLineSettings(const LineSettings& settings) override;
  LineSnapshot snapshot() override;
  bool restore(const LineSnapshot& snap) override;
  bool setModemLine(ModemLine line, bool on) override {
    modemLines_.push_back(std::string(line == ModemLine::Dtr ? "DTR" : "RTS") + (on ? "1" : "0"));
    return true;
  }

 private:
  struct Arrival {
    std::int64_t atMs;
    std::uint8_t byte;
  };
  int arrivedCount() const;

  Peer peer_;
  std::vector<std::string> modemLines_;
  std::string name_ = "memory";
  std::deque<Arrival> input_;
  std::string written_;
  int readError_ = 0;
  int brokenError_ = 0;
  int writeError_ = 0;
  bool stallWrites_ = false;
  int purges_ = 0;
  LineSettings settings_{};
  std::vector<int> rates_;
};

}  // namespace device
