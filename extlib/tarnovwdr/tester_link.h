// The conversation with a tester of the framed families over a serial port (frames in
// frame_codec.h). The library asks with a command frame; the tester answers with frames, each of
// which the library confirms with ACK, or refuses with NAK when its checksum is wrong (the tester
// then sends it again, at most three times). A command the tester cannot read it refuses with a
// NAK byte, and the library sends it again. Line noise between frames is skipped.
//
// Commands: 'I' identification (answer 'i' with the text), 'R' memory (answer 'h' with
// "count;type line", then count 'r' frames with one record each, then 'e' with the count), 'C'
// clear memory (answer 'c' "OK").
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converters.h"
#include "device/comport.h"
#include "frame_codec.h"

namespace drv {

class TesterLink {
 public:
  explicit TesterLink(ProgressCallback progress) : progress_(progress) {}
  ~TesterLink();
  TesterLink(const TesterLink&) = delete;
  TesterLink& operator=(const TesterLink&) = delete;

  // Opens port COM(index+1) at the rate, 8 data bits, no parity; kOk or kErrPortUnusable.
  int open(int portIndex, int baudRate);
  void close();

  // Sends the command and waits for the answer frame of the type expected. kOk, or kErrNoAnswer
  // (nothing came within the time), kErrTransmission (three bad frames), kErrUnknownDevice (a
  // frame of another type), kErrCancelled, kErrLineBrokenOff (the port failed).
  int ask(char command, std::string_view payload, char expected, std::string& answer, int timeoutMs);
  // The next frame of the tester: kOk with type and payload, or an error as for ask.
  int next(char& type, std::string& payload, int timeoutMs);

  // The wait for a byte ends after this much silence (milliseconds).
  static constexpr int kAnswerTimeoutMs = 1500;
  static constexpr int kFrameTimeoutMs = 3000;

 private:
  int send(const std::string& bytes);
  // Reads a byte, waiting at most timeoutMs; 1 with the byte, 0 on time-out, or an error code.
  int readByte(std::uint8_t& b, int timeoutMs);
  int receive(char& type, std::string& payload, int timeoutMs, const std::string* resend);

  ProgressCallback progress_;
  std::unique_ptr<device::ComPort> port_;
};

}  // namespace drv
