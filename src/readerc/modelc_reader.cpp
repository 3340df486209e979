/*
 * Runs one read of the tester over a 9600-baud serial line. read opens the port, identifies the
 * tester with IDN0? and asks AWE0? whether memory holds data. transferMemory then receives the
 * image byte by byte, echoing each byte, and hands it to DecodeModelCImage. If the image breaks
 * off and the identity reply named a KALORIN C, readTextMode fetches WERTE0 lines and writes the
 * data file itself. Every wait pumps the dialog and ends once it is cancelled or gone, and
 * keptBack_ carries one character from one reply to the next.
 */
#include "readerc/modelc_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "device/command_frame.h"
#include "device/devlog.h"
#include "device/device_messages.h"
#include "device/port_table.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "readerc/modelc_decoder.h"

namespace readerc {
namespace {

using device::Log;

// Identification allows only 1 s per byte, so a silent device is given up quickly. Later replies
// get 4 s per byte.
constexpr int kIdentifyTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 4000;
// A reply is also cut off after 10 s or 9999 characters, however steadily bytes arrive.
constexpr std::int64_t kReplyMaxMs = 10000;
constexpr size_t kReplyMaxChars = 9999;
constexpr std::int64_t kWriteBoundMs = 5000;
constexpr std::int64_t kWaitSliceMs = 50;

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool startsWithNoCase(const std::string& s, const std::string& prefix) { return upper(s).rfind(upper(prefix), 0) == 0; }
bool containsNoCase(const std::string& s, const std::string& part) {
  return upper(s).find(upper(part)) != std::string::npos;
}

char printable(std::uint8_t b) { return b < 0x20 ? '.' : static_cast<char>(b); }

// The measurement codes of the text mode and the fields they go to.
int fieldOfCode(int code) {
  // Codes without an entry give 0, and readTextMode skips those values.
  static const int table[][2] = {{1, 31},  {2, 61},   {3, 32},   {4, 35},  {5, 36},  {6, 37},  {7, 111},
                                 {8, 161}, {9, 162},  {10, 21},  {11, 22}, {14, 11}, {15, 13}, {16, 12},
                                 {18, 14}, {19, 15},  {22, 51},  {23, 52}, {24, 171}, {25, 172}};
  for (const auto& e : table)
    if (e[0] == code) return e[1];
  return 0;
}

bool createEmpty(const std::string& path) {
  // Creates or truncates the file, so it exists and is empty before any byte arrives. A failure
  // here aborts the read.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

int replyError(const std::string& reply) {
  if (startsWithNoCase(reply, "SYNTAX OR TRANSMISSION ERROR")) return 10;
  // .E and .N count only in replies of 2 to 9 characters, so a longer reply containing them is
  // still usable. .E is checked first.
  if (reply.size() >= 2 && reply.size() <= 9) {
    if (reply.find(".E") != std::string::npos) return 10;
    if (reply.find(".N") != std::string::npos) return 11;
  }
  return 0;
}

ModelCReader::ModelCReader() = default;
ModelCReader::~ModelCReader() { closePort(); }

bool ModelCReader::openPort(int portIndex) {
  if (portIndex < 0 || portIndex >= device::kMaxPorts) return false;
  closePort();
  std::string name = device::portDeviceName(portIndex);
  // A previous port is closed first, so a reader holds at most one line.
  port_ = device::OpenPlainLine(name, 9600);
  if (!port_) {
    Log("PC Open port <%s> ERR\r\n", name.c_str());
    return false;
  }
  Log("PC Open port <%s> OK\r\n", name.c_str());
  return true;
}

void ModelCReader::closePort() {
  if (!port_) return;
  Log("DR Close COM port\r\n");
  device::PortClose(port_);
}

void ModelCReader::pause(int ms) {
  platform::Clock& clock = platform::clock();
  // pause(400) thus waits 450 ms. It sleeps in slices of at most 50 ms so the dialog keeps being
  // pumped.
  std::int64_t end = clock.tickMs() + ms + 50;
  for (;;) {
    if (dialog_.stopped()) return;
    dialog_.pump();
    std::int64_t left = end - clock.tickMs();
    if (left <= 0) return;
    clock.sleepMs(left < kWaitSliceMs ? left : kWaitSliceMs);
  }
}

ModelCReader::ByteResult ModelCReader::readByte(std::uint8_t& b, int timeoutMs) {
  platform::Clock& clock = platform::clock();
  std::int64_t start = clock.tickMs();
  // Read errors retry at once without sleeping. Twenty of them in this call, or a broken line, end
  // it as a port error. An empty read waits for data until the timeout, counted from the call's
  // start, runs out.
  int failures = 0;
  for (;;) {
    if (dialog_.stopped()) return ByteResult::Cancelled;
    int r = device::PortRead(port_.get(), &b, 1);
    if (r == 1) return ByteResult::Ok;
    if (r < 0) {
      if (++failures >= 20 || device::PortLineBroken(port_.get())) return ByteResult::PortError;
      continue;
    }
    std::int64_t left = timeoutMs - (clock.tickMs() - start);
    if (left <= 0) return ByteResult::TimedOut;
    // Sleep on the line in short slices, so that the Cancel button is seen meanwhile.
    if (port_ && port_->line) port_->line->waitReadable(left < kWaitSliceMs ? left : kWaitSliceMs);
    else clock.sleepMs(left < kWaitSliceMs ? left : kWaitSliceMs);
    dialog_.pump();
  }
}

int ModelCReader::writeByte(std::uint8_t b) {
  platform::Clock& clock = platform::clock();
  std::int64_t start = clock.tickMs();
  for (;;) {
    Log("Wr'%c'\r\n", printable(b));
    // A failed write is retried every 50 ms for up to 5 s, then reported as 2.
    if (device::PortWrite(port_.get(), &b, 1) == 1) return 0;
    if (clock.tickMs() - start >= kWriteBoundMs) return 2;
    clock.sleepMs(kWaitSliceMs);
  }
}

int ModelCReader::sendFrame(const std::string& text, bool leadingCr) {
  // The line stays quiet 450 ms before each frame. With leadingCr a lone CR goes first, followed
  // by a 2 s wait.
  pause(400);
  if (leadingCr) {
    if (writeByte('\r')) return 2;
    pause(2000);
  }
  // Purging after the waits drops whatever the tester sent meanwhile, so only bytes after this
  // frame form the reply.
  device::PortPurge(port_.get());
  std::string frame = device::commandFrame(text);
  for (char c : frame)
    if (writeByte(static_cast<std::uint8_t>(c))) return 2;
  return 0;
}

int ModelCReader::readReply(std::string& reply) {
  platform::Clock& clock = platform::clock();
  std::int64_t start = clock.tickMs();
  reply.clear();
  while (clock.tickMs() - start < kReplyMaxMs && reply.size() < kReplyMaxChars) {
    std::uint8_t c;
    // A character kept back from the previous reply is used before the port is read.
    if (keptBack_ >= 0) {
      c = static_cast<std::uint8_t>(keptBack_);
      keptBack_ = -1;
      Log("Rd '%c' (ret=%d)\r\n", printable(c), 0);
    } else {
      ByteResult r = readByte(c, byteTimeoutMs_);
      // Silence before any character gives 4; silence in mid-line gives 5.
      if (r == ByteResult::TimedOut) return reply.empty() ? 4 : 5;
      if (r == ByteResult::Cancelled) return 4;
      if (r == ByteResult::PortError) return 3;
      Log("Rd '%c' (ret=%d)\r\n", printable(c), 1);
    }
    // XON, XOFF and LF are dropped; only CR ends a line.
    if (c == 0x11 || c == 0x13 || c == '\n') continue;
    if (c == '\r') {
      if (reply.empty() || reply[0] == '$') {  // an empty or stale line
        reply.clear();
        continue;
      }
      return 0;
    }
    reply.push_back(static_cast<char>(c));
    // "$", two checksum characters and one more: that one starts the next reply.
    if (reply.size() >= 4 && reply[reply.size() - 4] == '$') {
      // Example: after "Y0$3A", a further "N" makes "Y0$3AN". The N is kept for the next call and
      // "Y0$3A" is returned.
      keptBack_ = static_cast<std::uint8_t>(reply.back());
      reply.pop_back();
      return 0;
    }
  }
  // Reaching the time or length limit returns the partial line as success, or 4 when nothing came.
  return reply.empty() ? 4 : 0;
}

int ModelCReader::sendCommand(const std::string& text, bool leadingCr, std::string& reply) {
  int err = sendFrame(text, leadingCr);
  if (err) return err;
  // At most three replies are read, and the frame is resent without the leading CR before each
  // retry. The first silence (4) allows only one more attempt, and a second silence ends at once.
  int attempts = 3;
  bool timedOut = false;
  for (int attempt = 1;; ++attempt) {
    int r = readReply(reply);
    if (r == 0) return 0;
    if (dialog_.stopped()) return 4;
    if (attempt >= attempts) return r;
    if (r == 4) {
      if (timedOut) return r;
      timedOut = true;
      attempts = attempt + 1;  // after a time-out only one more attempt
    }
    err = sendFrame(text, false);
    if (err) return err;
  }
}

int ModelCReader::read(int portIndex, const std::string& imageFile, const std::string& dataFile) {
  if (!openPort(portIndex)) return kPortError;
  Log("READKALORINC port %d <%s> <%s>\r\n", portIndex, imageFile.c_str(), dataFile.c_str());
  dialog_.clearCancel();
  dialog_.open(kDialogSearching, msg::kKalorinReadTitle);

  // A failed IDN0? is tolerated: the read goes on with the text-mode fallback off.
  setByteTimeout(kIdentifyTimeoutMs);
  std::string reply;
  bool textModeAllowed = false;
  if (sendCommand("IDN0?", true, reply) == 0 && replyError(reply) == 0) {
    for (const char* other : {"QSM", "OHMIRA", "DORANEX"}) {
      if (containsNoCase(reply, other)) {
        Log("another tester: <%s>\r\n", reply.c_str());
        closePort();
        dialog_.close();
        return kWrongTester;
      }
    }
    textModeAllowed = containsNoCase(reply, "KALORIN C");
  }

  setByteTimeout(kReplyTimeoutMs);
  // The AWE0? reply decides: N0 gives kMemoryEmpty, Y0 goes on to the transfer, and anything else
  // is the wrong tester.
  int err = sendCommand("AWE0?", false, reply);
  if (err || replyError(reply)) {
    Log("AWE0 err %d\r\n", err ? err : replyError(reply));
    closePort();
    dialog_.close();
    return kWrongTester;
  }
  Log("Answered: <%s>\r\n", reply.c_str());
  dialog_.open(kDialogReading, msg::kKalorinReadTitle);
  if (startsWithNoCase(reply, "N0")) {
    closePort();
    dialog_.close();
    return kMemoryEmpty;
  }
  if (!startsWithNoCase(reply, "Y0")) {
    closePort();
    dialog_.close();
    return kWrongTester;
  }
  int result = transferMemory(imageFile, dataFile, textModeAllowed);
  closePort();
  dialog_.close();
  return result;
}

int ModelCReader::transferMemory(const std::string& imageFile, const std::string& dataFile, bool textModeAllowed) {
  if (!createEmpty(imageFile)) return kImageFileError;
  Log("Rd mem...\r\n");
  std::string image;
  // length starts at the full image size and shrinks once the last record's end is known. The loop
  // condition rereads it, so the transfer stops right after that byte.
  long length = kModelCImageSize;
  long endOffset = -1;  // the last record's offset, once the pointer table has ended
  bool endKnown = false;
  std::uint8_t sum = 0;
  long i = 1;
  for (; i <= length; ++i) {
    int percent = static_cast<int>(std::lround((i - 1) * 100.0 / length));
    if (percent > 100) percent = 100;
    if (i % 100 == 0) dialog_.pump();
    dialog_.setPercent(percent);
    if (dialog_.cancelled()) break;
    std::uint8_t b;
    ByteResult r = readByte(b, kReplyTimeoutMs);
    if (r != ByteResult::Ok) {
      if (r == ByteResult::TimedOut) Log("rd timeout\r\n");
      else Log("rd err %d\r\n", r == ByteResult::Cancelled ? 4 : 3);
      break;
    }
    writeByte(b);  // the echo lets the tester send the next byte
    image.push_back(static_cast<char>(b));

    auto at = [&](long pos) { return static_cast<std::uint8_t>(image[static_cast<size_t>(pos - 1)]); };
    // The pointer table lies within the first 768 bytes. At each even position the pair just
    // completed is checked, and a zero high byte ends the table. At position 2 the table is empty
    // and the image is those 2 bytes; otherwise the pair before it holds the last record's
    // address.
    if (!endKnown && endOffset < 0 && i % 2 == 0 && i >= 2 && i <= 768 && at(i - 1) == 0) {
      Log("EOD %ld\r\n", i);
      if (i == 2) {
        Log("EOD lastBlockOff 0\r\n");
        length = 2;
        endKnown = true;
      } else {
        // Example: pointers 0x8D10 and 0x8D40, then 0x00 0x00, end the table at i = 6 with
        // endOffset 0x40 = 64. It must lie past the table and inside the image.
        endOffset = ((at(i - 3) << 8) | at(i - 2)) - 0x8D00;
        Log("EOD lastBlockOff = 0x%04X\r\n", static_cast<unsigned>(endOffset) & 0xFFFF);
        if (endOffset <= i || endOffset >= kModelCImageSize) {
          Log("EOD err\r\n");
          return kImageFileError;
        }
      }
    }
    if (!endKnown && endOffset >= 0 && i == endOffset + 3) {
      // Bytes endOffset + 2 and + 3 hold the last record's size n. In the example, n = 32 gives
      // length 64 + 32 + 3 = 99.
      long n = (at(endOffset + 2) << 8) | at(endOffset + 3);
      length = endOffset + n + 3;
      Log("EOD bl.len = 0x%04lX, rd.len = 0x%04lX\r\n", n, length);
      if (n == 0 || length > kModelCImageSize) {
        Log("EOD len err\r\n");
        return kImageFileError;
      }
      endKnown = true;
    }
    // An 8-bit running sum that wraps modulo 256.
    sum = static_cast<std::uint8_t>(sum + b);
  }
  long received = static_cast<long>(image.size());
  Log("--read %ld\r\n", received);
  // A break-off, time-out, port error or cancel leaves received short of length.
  bool complete = received >= length;

  // imageFile is reused as the text file, and a data file left from earlier is removed first.
  if (!complete && textModeAllowed) {
    platform::removeFile(dataFile);
    Log("Kalo-C - try the text mode\r\n");
    Log("read KalorinC textmode\r\n");
    usedTextMode_ = true;
    dialog_.open(kDialogReading, msg::kKalorinReadAgainTitle);
    dialog_.resetPercent();
    int r = readTextMode(imageFile, dataFile);
    if (r == 0) return platform::fileExists(dataFile) ? kReadOk : kMemoryEmpty;  // no value line: nothing stored
    return r;
  }

  int error = 0;
  if (!complete) {
    error = 4;
  } else if (!endKnown) {
    // The whole memory came: the tester confirms the sum.
    writeByte(sum);
    std::uint8_t answer;
    // The sum is sent only when the full image came without a table end. Any answer but '>'
    // rejects it with 13.
    ByteResult r = readByte(answer, kReplyTimeoutMs);
    if (r != ByteResult::Ok) {
      Log("timeout1\r\n");
      error = 4;
    } else if (answer != '>') {
      Log("chk err1 (%d)\r\n", answer);
      error = 13;
    }
  }
  if (error) {
    Log("ERR=%d\r\n", error);
    platform::removeFile(dataFile);
    // 4 becomes kTransferBrokeOff (-14) and 13 becomes kSumRejected (-23).
    return -(error + 10);
  }
  Log("--download OK (%ld)\r\n", received);
  // Four 0xFF bytes follow a good transfer. The image, cut to length, is saved and the port
  // released before decoding.
  for (int k = 0; k < 4; ++k) writeByte(0xFF);
  if (!platform::writeFileAtomic(imageFile, image.substr(0, static_cast<size_t>(length)))) return kImageFileError;
  closePort();
  return DecodeModelCImage(image.substr(0, static_cast<size_t>(length)), dataFile);
}

int ModelCReader::readTextMode(const std::string& textFile, const std::string& dataFile) {
  Log("PC Text-mode\r\n");
  bool textOpened = false, dataOpened = false;
  // Only files this call created are removed. Positive codes become -(code + 10): 4 gives -14, 9
  // gives -19, 12 gives -22 and 13 gives -23; negative codes pass through.
  auto fail = [&](int error) {
    if (textOpened) platform::removeFile(textFile);
    if (dataOpened) platform::removeFile(dataFile);
    Log("PC Text-mode err %d\r\n", error);
    return error < 0 ? error : -(error + 10);
  };
  if (!createEmpty(textFile)) {
    closePort();
    return kImageFileError;
  }
  textOpened = true;

  std::string reply;
  if (sendCommand("WERTE0?", true, reply)) return fail(4);
  if (replyError(reply)) return fail(13);
  std::string text;
  // The first reply and every further line, until readReply fails, are collected with CRLF
  // endings.
  do {
    text += reply + "\r\n";
  } while (readReply(reply) == 0);
  if (!platform::writeFileAtomic(textFile, text)) return fail(9);

  // The lines are parsed from the saved file.
  auto stored = platform::readFile(textFile);
  if (!stored) return fail(9);
  std::istringstream lines(*stored);
  std::string line, out;
  bool wroteAny = false;
  int lineCount = 0;
  // At most 10000 lines of at most 999 characters are taken. Blanks and CR are trimmed, empty
  // lines skipped, and any other line not starting with WERTE0= fails with 12.
  while (lineCount < 10000 && std::getline(lines, line)) {
    ++lineCount;
    if (line.size() > 999) line.resize(999);
    Log("PC-TX <%s>\r\n", line.c_str());
    size_t b = 0, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\r' || line[b] == '\t')) ++b;
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\r' || line[e - 1] == '\t')) --e;
    line = line.substr(b, e - b);
    if (line.empty()) continue;
    if (line.rfind("WERTE0=", 0) != 0) return fail(12);

    bool firstInLine = true;
    size_t pos = 7;
    // Values are separated by ';' and end at '$' or a control character, with at most 200 per
    // line.
    for (int count = 0; count < 200 && pos < line.size(); ++count) {
      unsigned char c = static_cast<unsigned char>(line[pos]);
      if (c == '$' || c < 0x20) break;
      size_t end = pos;
      while (end < line.size() && line[end] != ';' && line[end] != '$' &&
             static_cast<unsigned char>(line[end]) >= 0x20)
        ++end;
      std::string value = line.substr(pos, end - pos < 99 ? end - pos : 99);
      Log("PC-TX val <%s>\r\n", value.c_str());
      size_t comma = value.find(',');
      int code = comma == std::string::npos ? 0 : std::atoi(value.substr(0, comma).c_str());
      std::string valueText = comma == std::string::npos ? "" : value.substr(comma + 1);
      // Each value needs a code of 1 to 100, a comma and at least 11 characters of text.
      if (comma == std::string::npos || code < 1 || code > 100 || valueText.size() < 11) {
        Log("PC-TX syntax err <%s>\r\n", value.c_str());
        return fail(12);
      }
      double number;
      // The first 10 characters, when numeric, are reprinted by FormatEngineering and the rest is
      // appended: code 3 with "2.300E+02 V" gives "32,230 V".
      if (std::sscanf(valueText.substr(0, 10).c_str(), "%lf", &number) == 1)
        valueText = FormatEngineering(number) + valueText.substr(10);
      int field = fieldOfCode(code);
      if (!field) {
        // The value is skipped, and the next one is read from the separator on.
        Log("PC-TX m.code err\r\n");
        pos = end;
        continue;
      }
      // The header is written only with the first mapped value, so a read without values leaves no
      // data file.
      if (!dataOpened) {
        out = std::string(kModelCDataType) + "," + kModelCDataVersion + "\r\n";
        dataOpened = true;
      }
      // Values of one line are joined by NUL bytes and lines by CRLF. NUL and ';' inside a value
      // become spaces so they can't be taken for separators.
      if (firstInLine && wroteAny) out += "\r\n";
      if (!firstInLine) out += '\0';
      for (char& ch : valueText)
        if (ch == '\0' || ch == ';') ch = ' ';
      out += std::to_string(field) + "," + valueText;
      firstInLine = false;
      wroteAny = true;
      // Steps over the ';' so the next value starts at its first character.
      pos = end < line.size() && line[end] == ';' ? end + 1 : end;
    }
  }
  if (wroteAny) out += "\r\n";
  if (dataOpened && !platform::writeFileAtomic(dataFile, out)) {
    dataOpened = true;
    return fail(kDataFileError);
  }
  return 0;
}

}  // namespace readerc
