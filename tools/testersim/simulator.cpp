/*
 * Plays a KALORIN 204 or KALORIN C tester on a PtyLine. start encodes the model's memory image
 * before opening the line, and run reads byte by byte and hands each byte to that model's handler.
 * The 204 takes CR-ended frames at 9600 baud until "TASTE0!START" switches it to the transfer menu
 * at 28800, where a 4-byte read command starts the transfer. The C answers IDN0?, AWE0?, WERTE0?
 * and master-data frames at 9600. Memory goes out one byte at a time, and each byte must be echoed
 * before the next is sent. With pace set, each byte in or out waits for its time on the wire at
 * the program's rate.
 */
#include "tools/testersim/simulator.h"

#include <sys/prctl.h>
#include <time.h>

#include <cstdio>
#include <ostream>

#include "tools/testersim/image_encoder.h"

namespace testersim {
namespace {

constexpr int k204CommandRate = 9600;
constexpr int k204TransferRate = 28800;
constexpr int kModelCRate = 9600;
constexpr std::uint8_t kXon = 0x11;

double nowSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void sleepUntil(double t) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(t);
  ts.tv_nsec = static_cast<long>((t - static_cast<double>(ts.tv_sec)) * 1e9);
  // A sleep that returns early, for example on a signal, is simply restarted; with an absolute
  // deadline it still ends at t.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
}

// Sums the bytes onto a start of 0x24 and keeps the low byte as two upper-case hex digits; "A"
// gives 0x24 + 0x41 = 0x65, so "65".
std::string checksum(const std::string& text) {
  unsigned sum = 0x24;
  for (unsigned char c : text) sum += c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
  return digits;
}

// Bytes outside printable ASCII are written as <XX> for the trace; e.g. a CR shows as "<0D>".
std::string shown(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) s += static_cast<char>(c);
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      s += hex;
    }
  }
  return s;
}

}  // namespace

Simulator::Simulator(TesterDescription description, SimOptions options)
    : desc_(std::move(description)), opt_(std::move(options)) {
  masterData_.setReceivedFile(opt_.receivedFile);
}

bool Simulator::start(std::string* error) {
  if (desc_.model == Model::Kalorin204) {
    auto image = encode204Image(desc_, opt_.emptyMemory, error);
    if (!image) return false;
    image204_ = *image;
  } else {
    auto image = encodeModelCImage(desc_, error);
    if (!image) return false;
    imageC_ = image->transfer;
    endMarksC_ = image->endMarks;
    textLines_ = modelCTextLines(desc_);
  }
  // The image is encoded first, so a failed image never opens the line.
  return line_.open(error);
}

std::vector<std::string> Simulator::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void Simulator::note(const std::string& text) {
  if (opt_.trace) *opt_.trace << "testersim: " << text << std::endl;
}

bool Simulator::listening(int expectedRate) const {
  if (!opt_.checkRate) return true;
  int rate = line_.lineRate();
  // A rate of 0 means the rate is unknown, and the byte is accepted.
  return rate == 0 || rate == expectedRate;
}

bool Simulator::readByte(std::uint8_t& b, int timeoutMs, const std::atomic<bool>& stop) {
  // Short slices, so that a stop request is seen soon.
  for (int waited = 0; !stop.load(); waited += 50) {
    // The wait is cut into slices of at most 50 ms; e.g. timeoutMs 120 waits 50, 50 and 20 ms
    // before giving up.
    if (line_.readByte(b, timeoutMs - waited < 50 ? timeoutMs - waited : 50)) {
      if (opt_.pace) {
        int rate = line_.lineRate();
        // A byte takes 10 bit times on the wire, about 1.04 ms at 9600 baud, and no time when the
        // rate is unknown.
        double wire = rate > 0 ? 10.0 / rate : 0;
        // An answer to our last byte came that much later only because we woke late to send it.
        double arrived = nowSeconds() - late_;
        // A byte counts as received one wire time after it arrived, or after the previous one
        // finished if that is later; reading then sleeps until that moment.
        rxFreeAt_ = (rxFreeAt_ > arrived ? rxFreeAt_ : arrived) + wire;
        sleepToDeadline(rxFreeAt_);
      }
      return true;
    }
    if (waited + 50 >= timeoutMs) return false;
  }
  return false;
}

void Simulator::send(const std::string& bytes) {
  for (unsigned char c : bytes) {
    if (opt_.pace) {
      int rate = line_.lineRate();
      double wire = rate > 0 ? 10.0 / rate : 0;
      double now = nowSeconds() - late_;
      // Bytes are queued behind one another: each one is written only when the previous one would
      // have left the wire.
      txFreeAt_ = (txFreeAt_ > now ? txFreeAt_ : now) + wire;
      sleepToDeadline(txFreeAt_);  // the byte is complete at the far end only now
    }
    if (!line_.writeByte(c, 2000)) {
      note("cannot write to the line");
      return;
    }
  }
}

void Simulator::sleepToDeadline(double deadline) {
  sleepUntil(deadline);
  double overshoot = nowSeconds() - deadline;
  // late_ keeps how far the last sleep overshot, and later deadlines are measured on a clock set
  // back by it, so one late wake-up does not delay every byte after it.
  late_ = overshoot > 0 ? overshoot : 0;
}

void Simulator::run(const std::atomic<bool>& stop) {
  // Wake-ups as close to the deadlines as the kernel allows (the default slack is 50 us a sleep).
  if (opt_.pace) ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  while (!stop.load()) {
    std::uint8_t b;
    if (!readByte(b, 200, stop)) continue;
    if (opt_.silent) continue;
    if (desc_.model == Model::Kalorin204) on204Byte(b, stop);
    else onCByte(b, stop);
  }
}

bool Simulator::sendMemory(const std::string& image, std::uint8_t& sum, const std::atomic<bool>& stop) {
  sum = 0;
  // i counts from 1, so breakOffAfter 100 sends bytes 1 to 100 and stops before byte 101.
  for (size_t i = 1; i <= image.size(); ++i) {
    if (opt_.breakOffAfter > 0 && static_cast<long>(i) > opt_.breakOffAfter) {
      note("breaks off after " + std::to_string(opt_.breakOffAfter) + " bytes");
      return false;
    }
    std::uint8_t byte = static_cast<std::uint8_t>(image[i - 1]);
    // The sum includes a left-out byte, so the sum compares against all the image's bytes, not
    // only those sent.
    sum = static_cast<std::uint8_t>(sum + byte);
    if (opt_.dropByte == static_cast<long>(i)) {
      note("leaves out byte " + std::to_string(i));
      continue;
    }
    send(std::string(1, static_cast<char>(byte)));
    std::uint8_t echo;
    // A missing or changed echo ends the transfer with no sum exchange.
    if (!readByte(echo, opt_.echoTimeoutMs, stop) || echo != byte) {
      note("no echo for byte " + std::to_string(i) + ", transfer ends");
      return false;
    }
  }
  return true;
}

// ---- KALORIN 204 ----

void Simulator::on204Byte(std::uint8_t b, const std::atomic<bool>& stop) {
  // Which rate counts depends on the menu: 28800 in the transfer menu, 9600 otherwise.
  if (!listening(transferMenu_ ? k204TransferRate : k204CommandRate)) {
    note("byte at the wrong rate lost");
    return;
  }
  // Once a 0x84 has started a read command, the next three bytes complete it whatever they are;
  // anything but the exact 4 bytes is dropped without an answer.
  if (!readCommand_.empty()) {
    readCommand_ += static_cast<char>(b);
    if (readCommand_.size() == 4) {
      bool isRead = readCommand_ == std::string("\x84\x00\xF8\x00", 4);
      readCommand_.clear();
      if (isRead) transfer204(stop);
    }
    return;
  }
  if (transferMenu_ && b == 0x84) {
    readCommand_ = std::string(1, static_cast<char>(b));
    return;
  }
  // A zero byte with no text pending is the presence query, answered with 12 kXon bytes.
  if (transferMenu_ && b == 0x00 && lineBuffer_.empty()) {
    note("presence query");
    if (opt_.garbage) send("\x7F#~");
    send(std::string(12, static_cast<char>(kXon)));
    return;
  }
  if (b == '\r') {
    if (!lineBuffer_.empty()) on204Command(lineBuffer_);
    lineBuffer_.clear();
  } else if (b >= 0x20 && b < 0x7F && lineBuffer_.size() < 300) {
    lineBuffer_ += static_cast<char>(b);
  }
}

void Simulator::on204Command(const std::string& frame) {
  size_t dollar = frame.rfind('$');
  std::string text = frame.substr(0, dollar);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every frame is recorded before its check, so commands() also lists frames with a wrong
    // checksum.
    commands_.push_back(frame);
  }
  // The 204 stays silent on a bad frame, whereas the C answers with an error.
  if (dollar == std::string::npos || frame.substr(dollar + 1) != checksum(text)) {
    note("frame with a wrong checksum: " + frame);
    return;
  }
  note("command " + text);
  if (text == "IDN0?") {
    if (opt_.garbage) send("\x7F\x13#~");
    send((opt_.foreignId.empty() ? desc_.id : opt_.foreignId) + "\r");
  } else if (text == "TASTE0!START") {
    transferMenu_ = true;
  }
}

void Simulator::transfer204(const std::atomic<bool>& stop) {
  note("memory transfer");
  std::uint8_t sum;
  bool complete = sendMemory(image204_, sum, stop);
  if (complete) {
    std::uint8_t theirs;
    if (readByte(theirs, opt_.echoTimeoutMs, stop)) {
      bool ok = theirs == sum && !opt_.wrongSum;
      note(ok ? "sum confirmed" : "sum rejected");
      send(ok ? ">" : "?");
      if (ok) ++transfers_;
    }
  }
  // The transfer menu is left whatever the outcome, so the following bytes are judged at the
  // command rate again.
  transferMenu_ = false;
}

// ---- KALORIN C ----

void Simulator::onCByte(std::uint8_t b, const std::atomic<bool>& stop) {
  if (!listening(kModelCRate)) {
    note("byte at the wrong rate lost");
    return;
  }
  if (b == '\r') {
    std::string frame = lineBuffer_;
    lineBuffer_.clear();
    if (!frame.empty()) onCCommand(frame, stop);
  } else if (b >= 0x20 && b < 0x7F && lineBuffer_.size() < 1100) {  // master-data frames are long
    lineBuffer_ += static_cast<char>(b);
  }
}

void Simulator::replyC(const std::string& text) {
  // With garbage set, the noise goes out as separate bytes ahead of the real frame.
  if (opt_.garbage) send("\x11\x13\n$~?\r");  // noise and a stale frame the reader throws away
  send(text + "$" + checksum(text) + "\r");
}

void Simulator::onCCommand(const std::string& frame, const std::atomic<bool>& stop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(frame);
  }
  size_t dollar = frame.rfind('$');
  std::string text = frame.substr(0, dollar);
  if (dollar == std::string::npos || frame.substr(dollar + 1) != checksum(text)) {
    note("frame with a wrong checksum: " + shown(frame));
    replyC("SYNTAX OR TRANSMISSION ERROR");
    return;
  }
  note("command " + text);
  if (text == "IDN0?") {
    replyC(opt_.foreignId.empty() ? desc_.id : opt_.foreignId);
  } else if (text == "AWE0?") {
    // With emptyMemory, AWE0? is answered with N0 and no memory is sent.
    if (opt_.emptyMemory) {
      replyC("N0");
      return;
    }
    replyC("Y0");
    transferC(stop);
  } else if (text == "WERTE0?") {
    for (const auto& line : textLines_) replyC(line);
  } else if (auto answer = masterData_.onKaloFrame(text)) {
    replyC(*answer);
  } else {
    replyC("SYNTAX OR TRANSMISSION ERROR");
  }
}

void Simulator::transferC(const std::atomic<bool>& stop) {
  note("memory transfer of " + std::to_string(imageC_.size()) + " bytes");
  std::uint8_t sum;
  if (!sendMemory(imageC_, sum, stop)) return;
  // An image with end marks has no sum exchange; the transfer counts once every byte has been
  // echoed.
  if (endMarksC_) {
    ++transfers_;
    return;
  }
  std::uint8_t theirs;
  // If no sum byte arrives in time, nothing is answered and the transfer is not counted.
  if (!readByte(theirs, opt_.echoTimeoutMs, stop)) return;
  bool ok = theirs == sum && !opt_.wrongSum;
  note(ok ? "sum confirmed" : "sum rejected");
  send(ok ? ">" : "?");
  if (ok) ++transfers_;
}

}  // namespace testersim
