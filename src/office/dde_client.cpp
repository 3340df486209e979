/*
 * Talks a DDE-style message protocol to servers listening on local sockets in
 * serverSocketFolder(). initiate offers the conversation to every server there and keeps the first
 * that acknowledges, storing its socket in fd_ and its framing state in reader_. request, execute,
 * poke and terminate then each send one encoded message on fd_ and wait through receive for the
 * reply, every wait bounded by timeoutMs_. Without a conversation the first three return NoServer
 * without writing, and terminate or the destructor closes the socket. textOfTable unpacks a
 * one-string table reply into plain text.
 */
#include "office/dde_client.h"

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/local_socket.h"

namespace office::dde {

Client::~Client() { close(); }

void Client::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Frames already buffered are handed out first, since one read can bring several messages; only
// when none is complete does it wait for more bytes. The deadline is fixed on entry, so
// interrupted polls and reads retry with the time that is left.
Client::Result Client::receive(Message* m) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  for (;;) {
    if (auto next = reader_.next()) {
      *m = *next;
      return Result::Ok;
    }
    if (reader_.broken()) return Result::HungUp;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Result::TimedOut;
    pollfd p{fd_, POLLIN, 0};
    int rc = ::poll(&p, 1, static_cast<int>(left.count()));
    if (rc < 0 && errno == EINTR) continue;
    if (rc == 0) return Result::TimedOut;
    if (rc < 0) return Result::HungUp;
    char buf[4096];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes is end of stream: the server has closed the socket.
    if (n <= 0) return Result::HungUp;
    reader_.feed(buf, static_cast<size_t>(n));
  }
}

Client::Result Client::initiate(const std::string* application, const std::string* topic) {
  // The socket of any earlier conversation is dropped first, so a failed initiate leaves the
  // client with none.
  close();
  Message m;
  m.kind = Kind::Initiate;
  if (application) {
    m.flags |= kFlagHasApplication;
    m.item = *application;
  }
  if (topic) {
    m.flags |= kFlagHasTopic;
    m.data = *topic;
  }
  // The initiate goes to every server of the folder, as a broadcast reaches every window; the
  // first that acknowledges is the partner. Servers that ignore it end their connection.
  struct Candidate {
    int fd;
    FrameReader reader;
  };
  std::vector<Candidate> candidates;
  if (DIR* d = ::opendir(serverSocketFolder().c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      // Only entries named "<something>.sock" are tried; a bare ".sock" of 5 characters, as well
      // as "." and "..", is skipped.
      if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
      int fd = platform::connectLocal(serverSocketFolder() + "/" + name);
      if (fd < 0) continue;
      // A server whose socket takes the initiate stays a candidate; one that cannot be written to
      // is closed at once.
      if (writeAll(fd, encode(m))) candidates.push_back({fd, {}});
      else ::close(fd);
    }
    ::closedir(d);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
  // With no candidates the loop never runs, and the result is NoServer, not TimedOut.
  bool anyAlive = !candidates.empty();
  bool timedOut = false;
  while (fd_ < 0 && anyAlive) {
    std::vector<pollfd> fds;
    for (auto& c : candidates)
      if (c.fd >= 0) fds.push_back({c.fd, POLLIN, 0});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Once the deadline has passed, poll is not called, and rc 0 ends the wait as a timeout.
    int rc = left.count() > 0 ? ::poll(fds.data(), fds.size(), static_cast<int>(left.count())) : 0;
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) {
      timedOut = true;
      break;
    }
    for (auto& c : candidates) {
      if (c.fd < 0 || fd_ >= 0) continue;
      pollfd p{c.fd, POLLIN, 0};
      // fds holds only the live sockets, so each candidate is checked again with a zero-timeout
      // poll to find which ones are readable.
      if (::poll(&p, 1, 0) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      c.reader.feed(buf, static_cast<size_t>(n));
      // An Ack makes this candidate the partner. Its reader is copied into reader_ so that bytes
      // arriving after the Ack are not lost, and initiateAnswer_ keeps the Ack.
      if (auto answer = c.reader.next(); answer && answer->kind == Kind::Ack) {
        fd_ = c.fd;
        reader_ = c.reader;
        initiateAnswer_ = *answer;
        c.fd = -1;
      } else if (c.reader.broken() || answer) {
        ::close(c.fd);
        // This is reached for a broken stream or a complete message that is not an Ack; a
        // candidate with only part of a frame stays for the next round.
        c.fd = -1;
      }
    }
    anyAlive = false;
    // The wait ends when a partner is found, when every candidate has dropped out, or when the
    // deadline passes.
    for (auto& c : candidates) anyAlive = anyAlive || c.fd >= 0;
  }
  // A second server that would answer is turned away.
  for (auto& c : candidates)
    if (c.fd >= 0) ::close(c.fd);
  if (fd_ >= 0) return Result::Ok;
  // TimedOut means some candidates were still silent at the deadline; NoServer means none existed,
  // or all of them were dropped.
  return timedOut ? Result::TimedOut : Result::NoServer;
}

Client::Result Client::request(const std::string& item, std::uint16_t format, std::string* answer) {
  if (fd_ < 0) return Result::NoServer;
  Message m;
  m.kind = Kind::Request;
  m.format = format;
  m.item = item;
  if (!writeAll(fd_, encode(m))) return Result::HungUp;
  Message reply;
  if (Result r = receive(&reply); r != Result::Ok) return r;
  // A Terminate reply ends as HungUp; a negative Ack or any other kind is Refused.
  if (reply.kind == Kind::Terminate) return Result::HungUp;
  if (reply.kind != Kind::Data) return Result::Refused;
  std::string text = reply.data;
  if (reply.format == kFormatText) {
    // Text replies are cut at the first NUL and lose one trailing CRLF, so "42\r\n" followed by a
    // NUL becomes "42".
    if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  } else {
    // Every other format is read as a table; data that does not look like one comes back
    // unchanged.
    text = textOfTable(text);
  }
  *answer = text;
  // The positive Ack is sent only when the server asked for it, and its write result does not
  // change the Ok returned.
  if (reply.status & kDataAckRequested) {
    Message ack;
    ack.kind = Kind::Ack;
    ack.status = kAckPositive;
    ack.item = item;
    writeAll(fd_, encode(ack));
  }
  return Result::Ok;
}

Client::Result Client::execute(const std::string& command) {
  if (fd_ < 0) return Result::NoServer;
  Message m;
  m.kind = Kind::Execute;
  m.data = command;
  if (!writeAll(fd_, encode(m))) return Result::HungUp;
  Message reply;
  if (Result r = receive(&reply); r != Result::Ok) return r;
  if (reply.kind == Kind::Terminate) return Result::HungUp;
  // Only a positive Ack counts as done; any other reply is Refused.
  return reply.kind == Kind::Ack && (reply.status & kAckPositive) ? Result::Ok : Result::Refused;
}

Client::Result Client::poke(const std::string& item, const std::string& data) {
  if (fd_ < 0) return Result::NoServer;
  Message m;
  m.kind = Kind::Poke;
  m.format = kFormatText;
  m.item = item;
  m.data = data;
  if (!writeAll(fd_, encode(m))) return Result::HungUp;
  Message reply;
  if (Result r = receive(&reply); r != Result::Ok) return r;
  // Here a Terminate reply gives Refused as well, as does anything but a positive Ack.
  return reply.kind == Kind::Ack && (reply.status & kAckPositive) ? Result::Ok : Result::Refused;
}

Client::Result Client::terminate() {
  // Without a conversation there is nothing to end, so the result is Ok.
  if (fd_ < 0) return Result::Ok;
  Message m;
  m.kind = Kind::Terminate;
  Result r = Result::Ok;
  if (!writeAll(fd_, encode(m))) {
    r = Result::HungUp;
  } else {
    // Messages still on their way come first; the server's terminate ends the conversation.
    Message reply;
    // Replies are drained until the server's Terminate arrives; a timeout or hang-up stops the
    // wait and is returned, and the socket is closed in every case.
    while ((r = receive(&reply)) == Result::Ok && reply.kind != Kind::Terminate) {
    }
  }
  close();
  return r;
}

const char* resultText(Client::Result r) {
  switch (r) {
    case Client::Result::Ok: return "ok";
    case Client::Result::Refused: return "refused";
    case Client::Result::NoServer: return "no server answered";
    case Client::Result::TimedOut: return "no answer in time";
    case Client::Result::HungUp: return "the server ended the conversation";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

std::string textOfTable(const std::string& data) {
  // 16 (table), 4, rows, columns, 2 (string), length + 1, then the length byte and the text.
  auto word = [&](size_t i) {
    // word(i) is the little-endian 16-bit value at bytes 2i and 2i+1.
    return static_cast<unsigned>(static_cast<unsigned char>(data[2 * i])) |
           static_cast<unsigned>(static_cast<unsigned char>(data[2 * i + 1])) << 8;
  };
  // 13 bytes are needed before any of them is read: the six words fill bytes 0 to 11, and the
  // length byte sits at offset 12.
  if (data.size() < 13 || word(0) != 16 || word(4) != 2) return data;
  size_t length = static_cast<unsigned char>(data[12]);
  if (data.size() < 13 + length) return data;
  // For example, a length byte of 3 needs at least 16 bytes and returns bytes 13 to 15; any bytes
  // after the text are ignored.
  return data.substr(13, length);
}

}  // namespace office::dde
