// Ports for tests that stand between the port layer and a line: ForwardingPort hands every call to
// the line (a subclass changes what it watches), SharedPort is one over a memory line that the
// test keeps a handle on: the port layer owns (and closes) the port it opens, while the test goes
// on talking to the same line.
#pragma once
#include <memory>

#include "device/memory_port.h"

namespace testsupport {

class ForwardingPort : public device::Port {
 public:
  explicit ForwardingPort(std::shared_ptr<device::Port> line) : line_(std::move(line)) {}
  const std::string& device() const override { return line_->device(); }
  int bytesWaiting() override { return line_->bytesWaiting(); }
  int readWaiting(std::uint8_t* b, int n) override { return line_->readWaiting(b, n); }
  bool waitReadable(std::int64_t ms) override { return line_->waitReadable(ms); }
  device::WriteOutcome write(const std::uint8_t* b, int n, std::int64_t ms, int* w, int* e) override {
    return line_->write(b, n, ms, w, e);
  }
  void purge() override { line_->purge(); }
  bool getLineSettings(device::LineSettings& s) override { return line_->getLineSettings(s); }
  bool setLineSettings(const device::LineSettings& s) override { return line_->setLineSettings(s); }
  device::LineSnapshot snapshot() override { return line_->snapshot(); }
  bool restore(const device::LineSnapshot& s) override { return line_->restore(s); }
  bool setModemLine(device::ModemLine l, bool on) override { return line_->setModemLine(l, on); }

 private:
  std::shared_ptr<device::Port> line_;
};

class SharedPort final : public ForwardingPort {
 public:
  explicit SharedPort(std::shared_ptr<device::MemoryPort> line) : ForwardingPort(std::move(line)) {}
};

}  // namespace testsupport
