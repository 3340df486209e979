// The frames of the testers read through the library (DORANEX/MIRALEX family, QSM interface,
// NANOVEX memory). Both directions use the same frame:
//
//   STX  type  LLLL  payload  SS  ETX
//
// type is one ASCII letter, LLLL the payload length as four hex digits (at most 4000 bytes), the
// payload any bytes, SS the low byte of the sum of type, length digits and payload as two hex
// digits. A receiver skips every byte before an STX, so line noise between frames does no harm.
// The tester and the simulator share this codec; the rules of the conversation are in
// tester_link.h and the README.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace drv::frame {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr size_t kMaxPayload = 4000;

// The value of a hex digit (either case); -1 for any other byte.
int hexDigitValue(std::uint8_t c);

// The frame as it goes on the line; the payload is cut at kMaxPayload.
std::string encode(char type, std::string_view payload);
// The same with a checksum that does not match (the simulator's line fault).
std::string encodeWithWrongSum(char type, std::string_view payload);

// Takes the bytes of the line one by one and tells when a frame is complete.
class Decoder {
 public:
  enum class Step {
    More,       // the frame is not complete yet (or no frame has started)
    Frame,      // type() and payload() hold a frame
    BadSum,     // a whole frame arrived, but its checksum does not match
    Malformed,  // the bytes after an STX are no frame (bad length digits, no ETX)
  };
  Step feed(std::uint8_t byte);
  char type() const { return type_; }
  const std::string& payload() const { return payload_; }
  // Forgets a frame begun.
  void reset() { state_ = State::Idle; }

 private:
  enum class State { Idle, Type, Length, Payload, Sum, End };
  State state_ = State::Idle;
  char type_ = 0;
  std::string digits_;
  size_t length_ = 0;
  std::string payload_;
  bool sumOk_ = false;
};

}  // namespace drv::frame
