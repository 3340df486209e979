/*
 * Implements the framed conversation with a tester. open and close wrap the port, and readByte
 * polls it in short slices so the progress callback can cancel. receive feeds bytes to the frame
 * decoder and answers each frame with ACK or NAK. ask sends a command, resends it when the tester
 * refuses it, and checks the answer type, while next reads the following frame without any resend.
 */
#include "tester_link.h"

#include "device/comport.h"
#include "device/port_table.h"
#include "driver_log.h"
#include "error_codes.h"
#include "platform/clock.h"

namespace drv {
namespace {

constexpr int kSliceMs = 50;   // the longest sleep between two looks at the Cancel button
// Refusals are counted together: NAK bytes from the tester and bad frames alike. The third one
// ends receive with kErrTransmission.
constexpr int kMaxRefusals = 3;

}  // namespace

TesterLink::~TesterLink() { close(); }

int TesterLink::open(int portIndex, int baudRate) {
  // Reopening first releases any port this link already holds.
  close();
  if (portIndex < 0 || portIndex >= device::kMaxPorts) return kErrPortUnusable;
  std::string name = device::portDeviceName(portIndex);
  port_ = device::OpenPlainLine(name, baudRate);
  if (!port_) {
    log("Open port <%s> ERR\r\n", name.c_str());
    return kErrPortUnusable;
  }
  log("Open port <%s> %d baud OK\r\n", name.c_str(), baudRate);
  return kOk;
}

void TesterLink::close() {
  if (port_) device::PortClose(port_);
}

int TesterLink::send(const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  int n = device::PortWrite(port_.get(), data, static_cast<int>(bytes.size()));
  return n == static_cast<int>(bytes.size()) ? kOk : kErrLineBrokenOff;
}

int TesterLink::readByte(std::uint8_t& b, int timeoutMs) {
  platform::Clock& clock = platform::clock();
  // The deadline starts anew on each call, so timeoutMs is the silence allowed between two bytes,
  // not the time for a whole frame.
  std::int64_t end = clock.tickMs() + timeoutMs;
  for (;;) {
    int r = device::PortRead(port_.get(), &b, 1);
    if (r == 1) return 1;
    if (r < 0) return kErrLineBrokenOff;
    // A nonzero answer from the callback ends the wait with kErrCancelled.
    if (progress_ && progress_(-1, 0)) return kErrCancelled;
    std::int64_t left = end - clock.tickMs();
    if (left <= 0) return 0;
    // With 120 ms left, the waits are 50, 50 and then 20 ms.
    std::int64_t slice = left < kSliceMs ? left : kSliceMs;
    if (port_->line) port_->line->waitReadable(slice);
    else clock.sleepMs(slice);
  }
}

int TesterLink::receive(char& type, std::string& payload, int timeoutMs, const std::string* resend) {
  frame::Decoder decoder;
  int refusals = 0;
  for (;;) {
    std::uint8_t b;
    int r = readByte(b, timeoutMs);
    if (r == 0) return kErrNoAnswer;
    if (r != 1) return r;
    // A NAK byte counts as a refused command only when there is a command to resend. next passes
    // nullptr, so there the byte goes to the decoder.
    if (resend && b == frame::kNak) {
      // The tester could not read the command.
      if (++refusals >= kMaxRefusals) return kErrTransmission;
      log("command refused, sent again\r\n");
      if (int e = send(*resend)) return e;
      // The decoder restarts so that bytes received before the resend do not mix into the answer.
      decoder.reset();
      continue;
    }
    switch (decoder.feed(b)) {
      case frame::Decoder::Step::More:
        break;
      case frame::Decoder::Step::Frame:
        type = decoder.type();
        payload = decoder.payload();
        // The frame is reported only after the ACK is written. A failed write returns
        // kErrLineBrokenOff even though the frame was read.
        return send(std::string(1, static_cast<char>(frame::kAck)));
      case frame::Decoder::Step::BadSum:
      case frame::Decoder::Step::Malformed:
        log("frame with a transmission error\r\n");
        if (++refusals >= kMaxRefusals) return kErrTransmission;
        if (int e = send(std::string(1, static_cast<char>(frame::kNak)))) return e;
        break;
    }
  }
}

int TesterLink::ask(char command, std::string_view payload, char expected, std::string& answer, int timeoutMs) {
  std::string bytes = frame::encode(command, payload);
  log("`%c\r\n", command);
  if (int e = send(bytes)) return e;
  char type = 0;
  if (int e = receive(type, answer, timeoutMs, &bytes)) return e;
  // A well-formed frame of the wrong type counts as another device answering.
  if (type != expected) {
    log("answer '%c' instead of '%c'\r\n", type, expected);
    return kErrUnknownDevice;
  }
  return kOk;
}

int TesterLink::next(char& type, std::string& payload, int timeoutMs) {
  return receive(type, payload, timeoutMs, nullptr);
}

}  // namespace drv
