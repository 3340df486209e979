// A serial line on a tty device (a real port, a USB adapter or a pseudo-terminal), on termios.
#pragma once
#include <memory>
#include <string>

#include "device/port.h"

namespace device {

class TtyPort final : public Port {
 public:
  // Opens the device for reading and writing, for this process only. nullptr with errno set when
  // it does not exist, is no terminal, or is in use.
  static std::unique_ptr<TtyPort> open(const std::string& path);
  ~TtyPort() override;

  const std::string& device() const override { return path_; }
  int bytesWaiting() override;
  int readWaiting(std::uint8_t* buffer, int n) override;
  bool waitReadable(std::int64_t timeoutMs) override;
  WriteOutcome write(const std::uint8_t* bytes, int n, std::int64_t timeoutMs, int* written, int* error) override;
  void purge() override;
  bool getLineSettings(LineSettings& out) override;
  bool setLineSettings(const LineSettings& settings) override;
  LineSnapshot snapshot() override;
  bool restore(const LineSnapshot& snap) override;
  bool setModemLine(ModemLine line, bool on) override;

 private:
  TtyPort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  void waitForOutputToDrain(std::int64_t boundMs);

  int fd_;
  std::string path_;
  // termios has no place for the flow-control limits; they are kept as set.
  int xonLimit_ = 2048;
  int xoffLimit_ = 512;
  bool nullStrip_ = false;
};

}  // namespace device
