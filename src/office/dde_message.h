// The DDE conversation carried over a local stream socket. Each message of a conversation travels
// as one frame: a 4-byte little-endian length of the body, then the body:
//   kind (1 byte), status (2 bytes LE), format (2 bytes LE), flags (1 byte),
//   item (2-byte LE length + bytes), data (4-byte LE length + bytes).
// The kinds are those of the window messages WM_DDE_INITIATE .. WM_DDE_EXECUTE. For an initiate the
// item is the application and the data the topic; a flag tells which of them was given at all (an
// atom of 0). A request names its item and clipboard format; data carry the status word (fResponse,
// fRelease, fAckReq), the format and the bytes; an execute carries the command as data; an
// acknowledgement carries the status word (fAck) and the item or command it answers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace office::dde {

enum class Kind : std::uint8_t {
  Initiate = 0,   // WM_DDE_INITIATE
  Terminate = 1,  // WM_DDE_TERMINATE
  Advise = 2,
  Unadvise = 3,
  Ack = 4,
  Data = 5,
  Request = 6,
  Poke = 7,
  Execute = 8,
};

// Status word bits of WM_DDE_ACK and WM_DDE_DATA.
inline constexpr std::uint16_t kAckPositive = 0x8000;  // fAck
inline constexpr std::uint16_t kAckBusy = 0x4000;      // fBusy
inline constexpr std::uint16_t kDataAckRequested = 0x8000;  // fAckReq
inline constexpr std::uint16_t kDataRelease = 0x2000;       // fRelease
inline constexpr std::uint16_t kDataResponse = 0x1000;      // fResponse

// Clipboard formats a partner asks for: plain text, and Excel's fast table format.
inline constexpr std::uint16_t kFormatText = 1;
inline constexpr std::uint16_t kFormatXlTable = 0xC0A0;  // any format other than text is answered as a table

inline constexpr std::uint8_t kFlagHasApplication = 1;
inline constexpr std::uint8_t kFlagHasTopic = 2;

// A body larger than this is refused: no answer or command of a conversation comes near it.
inline constexpr std::uint32_t kMaxBody = 64 * 1024;

struct Message {
  Kind kind = Kind::Terminate;
  std::uint16_t status = 0;
  std::uint16_t format = 0;
  std::uint8_t flags = 0;
  std::string item;
  std::string data;
};

std::string encode(const Message& m);

// Collects bytes from the socket and hands out the complete frames.
class FrameReader {
 public:
  void feed(const char* bytes, size_t n) { buffer_.append(bytes, n); }
  // The next complete message; nullopt while more bytes are needed. A frame that cannot be a
  // message makes the reader broken: the conversation must end.
  std::optional<Message> next();
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// Decodes one body (without the length); nullopt for a malformed one.
std::optional<Message> decodeBody(const std::string& body);

// The socket a DDE server of that application name listens on:
// $XDG_RUNTIME_DIR/tnvdde/<NAME in upper case>.sock (the folder and socket private to the user).
std::string serverSocketPath(const std::string& application);
std::string serverSocketFolder();

// Writes the whole buffer to a socket without raising SIGPIPE; false when the partner is gone.
bool writeAll(int fd, const std::string& bytes);

}  // namespace office::dde
