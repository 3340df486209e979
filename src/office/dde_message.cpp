/*
 * Builds and parses the frames of a DDE conversation and names the sockets that servers listen on.
 * encode writes each field little-endian into a body and puts the body's length in front of it.
 * FrameReader::next takes whole frames off its buffer and hands each body to decodeBody, which
 * checks every length against the bytes that are there. writeAll pushes a whole encoded frame to a
 * socket.
 */
#include "office/dde_message.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

#include "platform/paths.h"

namespace office::dde {
namespace {

void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t get(const std::string& s, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
  return v;
}

}  // namespace

std::string encode(const Message& m) {
  std::string body;
  body += static_cast<char>(m.kind);
  put16(body, m.status);
  put16(body, m.format);
  body += static_cast<char>(m.flags);
  // The item is cut to 65535 bytes so its length fits the 2-byte field; the data have a 4-byte
  // length and are not cut.
  std::string item = m.item.substr(0, 0xFFFF);
  put16(body, static_cast<std::uint16_t>(item.size()));
  body += item;
  put32(body, static_cast<std::uint32_t>(m.data.size()));
  body += m.data;
  std::string frame;
  put32(frame, static_cast<std::uint32_t>(body.size()));
  return frame + body;
}

std::optional<Message> decodeBody(const std::string& body) {
  constexpr size_t kHead = 1 + 2 + 2 + 1;
  // The 6 fixed bytes plus both length fields make 12, the smallest body: an empty item and no
  // data.
  if (body.size() < kHead + 2 + 4) return std::nullopt;
  Message m;
  auto kind = static_cast<unsigned char>(body[0]);
  if (kind > static_cast<unsigned char>(Kind::Execute)) return std::nullopt;
  m.kind = static_cast<Kind>(kind);
  m.status = static_cast<std::uint16_t>(get(body, 1, 2));
  m.format = static_cast<std::uint16_t>(get(body, 3, 2));
  m.flags = static_cast<std::uint8_t>(body[5]);
  size_t at = kHead;
  size_t itemLength = get(body, at, 2);
  at += 2;
  // Subtracting from the size instead of adding to the offset keeps a huge item length from
  // wrapping around; the 4 bytes of the data length must still follow the item.
  if (body.size() - at < itemLength + 4) return std::nullopt;
  m.item = body.substr(at, itemLength);
  at += itemLength;
  size_t dataLength = get(body, at, 4);
  at += 4;
  // The data must end exactly at the body's end; trailing bytes make the body malformed.
  if (body.size() - at != dataLength) return std::nullopt;
  m.data = body.substr(at);
  return m;
}

std::optional<Message> FrameReader::next() {
  if (broken_ || buffer_.size() < 4) return std::nullopt;
  std::uint32_t length = get(buffer_, 0, 4);
  // A length over kMaxBody is refused before its bytes arrive, so a bad prefix cannot make the
  // buffer grow without end; a broken reader hands out nothing more.
  if (length > kMaxBody) {
    broken_ = true;
    return std::nullopt;
  }
  if (buffer_.size() - 4 < length) return std::nullopt;
  auto m = decodeBody(buffer_.substr(4, length));
  buffer_.erase(0, 4 + static_cast<size_t>(length));
  if (!m) broken_ = true;
  return m;
}

std::string serverSocketFolder() { return platform::runtimeDir() + "/tnvdde"; }

std::string serverSocketPath(const std::string& application) {
  std::string name;
  for (char c : application) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A name is one path component: nothing that could lead out of the folder.
    if (c == '/' || c == '\0' || static_cast<unsigned char>(c) < 0x20) c = '_';
    name += c;
  }
  // An empty name, ".", or ".." would not name a file of its own, so it becomes "_".
  if (name.empty() || name == "." || name == "..") name = "_";
  return serverSocketFolder() + "/" + name + ".sock";
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    // An interrupted send is retried; a send of 0 bytes or any other error counts as the partner
    // being gone.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace office::dde
