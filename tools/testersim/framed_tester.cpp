/*
 * Plays a framed-family tester on a pseudo-terminal: run feeds line bytes to the frame decoder and
 * passes each complete command to onCommand, which answers through sendFrame. sendFrame reads its
 * confirmations from the same line, so run reads nothing while it waits; an STX met there is kept
 * in pendingStx_ and replayed into the decoder. commands_ is guarded by mutex_, and cleared_ and
 * transfers_ are atomics, so they may be read while run works. start must succeed before run.
 */
#include "tools/testersim/framed_tester.h"

#include <ostream>

#include "frame_codec.h"

namespace testersim {

namespace frame = drv::frame;

FramedTester::FramedTester(FramedMemory memory, SimOptions options)
    : memory_(std::move(memory)), opt_(std::move(options)) {}

bool FramedTester::start(std::string* error) { return line_.open(error); }

std::string FramedTester::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void FramedTester::note(const std::string& text) {
  if (opt_.trace) *opt_.trace << "testersim: " << text << std::endl;
}

// Waits in slices of at most 50 ms so stop is noticed quickly: a 120 ms timeout waits 50, 50, then
// 20.
bool FramedTester::readByte(std::uint8_t& b, int timeoutMs, const std::atomic<bool>& stop) {
  for (int waited = 0; !stop.load() && waited < timeoutMs; waited += 50)
    if (line_.readByte(b, timeoutMs - waited < 50 ? timeoutMs - waited : 50)) return true;
  return false;
}

void FramedTester::send(const std::string& bytes) {
  for (unsigned char c : bytes)
    if (!line_.writeByte(c, 2000)) {
      note("cannot write to the line");
      return;
    }
}

void FramedTester::run(const std::atomic<bool>& stop) {
  frame::Decoder decoder;
  while (!stop.load()) {
    std::uint8_t b;
    if (pendingStx_) {
      b = frame::kStx;
      pendingStx_ = false;
    } else if (!readByte(b, 200, stop)) {
      continue;
    }
    // Silent: bytes are still read but never decoded or answered.
    if (opt_.silent) continue;
    int rate = line_.lineRate();
    // A rate of 0 counts as unknown and passes; bytes at a rate other than the family's never
    // reach the decoder.
    if (opt_.checkRate && rate != 0 && rate != memory_.family->baudRate) {
      note("byte at the wrong rate lost");
      continue;
    }
    switch (decoder.feed(b)) {
      case frame::Decoder::Step::More:
        break;
      case frame::Decoder::Step::Frame:
        onCommand(decoder.type(), stop);
        break;
      case frame::Decoder::Step::BadSum:
      case frame::Decoder::Step::Malformed:
        note("command with a transmission error");
        send(std::string(1, static_cast<char>(frame::kNak)));
        break;
    }
  }
}

bool FramedTester::sendFrame(char type, const std::string& payload, const std::atomic<bool>& stop) {
  // Four sends at most: the first and three repeats after NAKs; a timeout ends at once without a
  // repeat.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (opt_.garbage) send("\x7F#~\x11\x13");
    send(opt_.wrongSum ? frame::encodeWithWrongSum(type, payload) : frame::encode(type, payload));
    std::uint8_t answer;
    do {
      if (!readByte(answer, opt_.echoTimeoutMs, stop)) {
        note(std::string("no confirmation of frame '") + type + "'");
        return false;
      }
      if (answer == frame::kStx) {
        // A new command: the library took the frame (its ACK got lost when it closed the port).
        pendingStx_ = true;
        return true;
      }
    } while (answer != frame::kAck && answer != frame::kNak);
    if (answer == frame::kAck) return true;
    note(std::string("frame '") + type + "' refused");
  }
  return false;
}

void FramedTester::onCommand(char type, const std::atomic<bool>& stop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_ += type;
  }
  note(std::string("command ") + type);
  if (type == 'I') {
    sendFrame('i', opt_.foreignId.empty() ? memory_.id : opt_.foreignId, stop);
  } else if (type == 'C') {
    // cleared_ stays set, so every later R reports zero records.
    memory_.records.clear();
    cleared_ = true;
    sendFrame('c', "OK", stop);
  } else if (type == 'R') {
    bool empty = opt_.emptyMemory || cleared_;
    size_t count = empty ? 0 : memory_.records.size();
    if (!sendFrame('h', std::to_string(count) + ";" + memory_.typeLine, stop)) return;
    for (size_t i = 0; i < count; ++i) {
      // With breakOffAfter 2 and five records, two record frames go out and no end frame.
      if (opt_.breakOffAfter > 0 && static_cast<long>(i) >= opt_.breakOffAfter) {
        note("breaks off after " + std::to_string(i) + " records");
        return;
      }
      // garbledRecord counts from 1: a value of 1 garbles the first record.
      bool garbled = opt_.garbledRecord == static_cast<long>(i + 1);
      if (!sendFrame('r', garbled ? std::string("\x01garbled record") : memory_.records[i], stop)) return;
    }
    if (sendFrame('e', std::to_string(count), stop)) ++transfers_;
  } else {
    send(std::string(1, static_cast<char>(frame::kNak)));
  }
}

}  // namespace testersim
