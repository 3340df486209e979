/*
 * Builds and reads the line frames STX, type, four length digits, payload, two sum digits, ETX.
 * encode and encodeWithWrongSum share one builder and differ only in an offset added to the sum.
 * Decoder is a byte-by-byte state machine running Idle, Type, Length, Payload, Sum, End; it keeps
 * the type, payload and sum verdict between calls, and reports the result only on the byte after
 * the sum. Both sides sum the type, the length written as four uppercase hex digits, and the
 * payload.
 */
#include "frame_codec.h"

#include <cstdio>

namespace drv::frame {

int hexDigitValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

namespace {

// Example: type 'A' with an empty payload sums 0x41 + 4 × '0' (0x30) = 0x101. Its low byte gives
// "01", so the frame is STX "A000001" ETX.
std::string build(char type, std::string_view payload, int sumOffset) {
  if (payload.size() > kMaxPayload) payload = payload.substr(0, kMaxPayload);
  char length[5];
  std::snprintf(length, sizeof length, "%04X", static_cast<unsigned>(payload.size()));
  unsigned sum = static_cast<std::uint8_t>(type);
  for (char c : std::string_view(length, 4)) sum += static_cast<std::uint8_t>(c);
  for (char c : payload) sum += static_cast<std::uint8_t>(c);
  char digits[3];
  // The offset is added before masking. 0x5A is never a multiple of 256, so the digits always
  // differ from the true sum.
  std::snprintf(digits, sizeof digits, "%02X", (sum + static_cast<unsigned>(sumOffset)) & 0xFF);
  std::string out;
  out.reserve(payload.size() + 10);
  out += static_cast<char>(kStx);
  out += type;
  out.append(length, 4);
  out.append(payload);
  out.append(digits, 2);
  out += static_cast<char>(kEtx);
  return out;
}

}  // namespace

std::string encode(char type, std::string_view payload) { return build(type, payload, 0); }
std::string encodeWithWrongSum(char type, std::string_view payload) { return build(type, payload, 0x5A); }

Decoder::Step Decoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::Idle:
      // Any byte before an STX is dropped without a report.
      if (byte == kStx) state_ = State::Type;
      return Step::More;
    case State::Type:
      // The type must be printable ASCII.
      if (byte < 0x20 || byte >= 0x7F) {
        // A second STX starts the frame afresh; anything else is no frame.
        state_ = byte == kStx ? State::Type : State::Idle;
        return byte == kStx ? Step::More : Step::Malformed;
      }
      type_ = static_cast<char>(byte);
      digits_.clear();
      state_ = State::Length;
      return Step::More;
    case State::Length: {
      if (hexDigitValue(byte) < 0) {
        // An STX among the length digits restarts a frame but still reports Malformed for the one
        // cut off.
        state_ = byte == kStx ? State::Type : State::Idle;
        return Step::Malformed;
      }
      digits_ += static_cast<char>(byte);
      if (digits_.size() < 4) return Step::More;
      length_ = 0;
      // Example: "0FA0" gives 4000, the largest allowed length, while "0FA1" (4001) is refused
      // below.
      for (char c : digits_) length_ = length_ * 16 + static_cast<size_t>(hexDigitValue(static_cast<std::uint8_t>(c)));
      if (length_ > kMaxPayload) {
        state_ = State::Idle;
        return Step::Malformed;
      }
      payload_.clear();
      // A zero length goes straight to the sum digits.
      state_ = length_ == 0 ? State::Sum : State::Payload;
      digits_.clear();
      return Step::More;
    }
    case State::Payload:
      payload_ += static_cast<char>(byte);
      // Payload bytes may be anything, STX and ETX included; only the count ends the payload.
      if (payload_.size() == length_) state_ = State::Sum;
      return Step::More;
    case State::Sum: {
      if (hexDigitValue(byte) < 0) {
        state_ = State::Idle;
        return Step::Malformed;
      }
      digits_ += static_cast<char>(byte);
      if (digits_.size() < 2) return Step::More;
      char length[5];
      // The sum is taken over the length written in uppercase, so lowercase length digits on the
      // line count as their uppercase form.
      std::snprintf(length, sizeof length, "%04X", static_cast<unsigned>(length_));
      unsigned sum = static_cast<std::uint8_t>(type_);
      for (int i = 0; i < 4; ++i) sum += static_cast<std::uint8_t>(length[i]);
      for (char c : payload_) sum += static_cast<std::uint8_t>(c);
      unsigned theirs = static_cast<unsigned>(hexDigitValue(static_cast<std::uint8_t>(digits_[0])) * 16 +
                                              hexDigitValue(static_cast<std::uint8_t>(digits_[1])));
      // A mismatch is held until the ETX arrives, so BadSum is reported only for an otherwise
      // complete frame.
      sumOk_ = (sum & 0xFF) == theirs;
      state_ = State::End;
      return Step::More;
    }
    case State::End:
      state_ = State::Idle;
      if (byte != kEtx) return Step::Malformed;
      return sumOk_ ? Step::Frame : Step::BadSum;
  }
  return Step::More;
}

}  // namespace drv::frame
