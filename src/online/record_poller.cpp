/*
 * Frames the tester byte stream into records and runs one poll of the port. RecordFramer::feed
 * follows a binary record's three-byte header and counts its bytes up to the length that header
 * implies; outside a binary record, bytes that are not text-record bytes are dropped. The matcher
 * runs only when a binary record's count completes or a line feed arrives outside one, and the
 * window restarts after every attempt. PollTesterRecord reads single bytes for a bounded time,
 * filters binary records by serial and text records by address and repetition, then hands an
 * accepted record to the decoders.
 */
#include "online/record_poller.h"

#include <cctype>
#include <cstring>

#include "online/plugin_record.h"
#include "online/record_matcher.h"
#include "online/trace.h"
#include "platform/clock.h"

namespace online {

namespace {

// Maps a clock reading of 0 to 1, because lastReceive_ and firstArrival use 0 to mean "not set
// yet".
std::int64_t nowTick() {
  std::int64_t t = platform::clock().tickMs();
  return t == 0 ? 1 : t;
}

// Byte-wise comparison that ignores case; strings of different length never match.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// strchr also finds the terminating NUL, so b == 0 is excluded explicitly.
bool isTextRecordByte(std::uint8_t b) {
  if (b == 0x0A || b == 0x0D || b == ' ') return true;
  if (b >= '0' && b <= '9') return true;
  if (b >= 'A' && b <= 'H') return true;
  return std::strchr(":;<=>?my_DIRL", b) != nullptr && b != 0;
}

int RecordFramer::feed(std::uint8_t byte, std::string* record) {
  // Follow the header of a binary record: "RZT", "RZt", "Rzt" or "RZh".
  header_ += static_cast<char>(byte);
  ++headerCount_;
  // Only the first three bytes are checked. Position i must be the letter of "RZT" in either case,
  // or exactly the letter of "RZh"; "Rzt" passes because 'z' upper-cased is 'Z'.
  if (headerCount_ <= 3) {
    size_t i = static_cast<size_t>(headerCount_ - 1);
    int upper = std::toupper(byte);
    if (upper != "RZT"[i] && byte != static_cast<std::uint8_t>("RZh"[i])) {
      Trace("L5R 31_ sync\r\n");
      headerCount_ = 0;
      header_.clear();
      // A mismatching 'R' or 'r' may begin a new header, so it is kept as that header's first
      // byte.
      if (upper == 'R') {
        header_ = static_cast<char>(byte);
        headerCount_ = 1;
      }
    }
  }
  // Decided after the header check, so a byte that broke a header is judged as a text byte.
  const bool outside = headerCount_ == 0;
  if (outside && (byte == 0 || !isTextRecordByte(byte))) {
    Trace("L5R 31_ no char\r\n");
    return -1;
  }

  // writePos_ is below kWindow here, because the shift below leaves it at most kWindow - 1 after
  // every byte.
  buffer_[writePos_++] = byte;
  bool binaryEnded = false;
  if (headerCount_ >= 3) {
    std::string h = header_.substr(0, 3);
    // Record length from the header: 41 for "Rzt", 49 for "RZh" and 33 for "RZT" or "RZt", the
    // lengths of the matcher's patterns.
    int length = h == "Rzt" ? 41 : h == "RZh" ? 49 : 33;
    if (headerCount_ >= length) {
      Trace("L5R 31_ new pack - len\r\n");
      headerCount_ = 0;
      header_.clear();
      binaryEnded = true;
    }
  }
  // A full window drops its oldest byte. The newest 99 bytes stay in order, with the record's tail
  // at the end where the matcher expects it.
  if (writePos_ >= kWindow) {
    std::memmove(buffer_.data(), buffer_.data() + 1, kWindow - 1);
    writePos_ = kWindow - 1;
  }
  // The window is emptied after each attempt, whether or not a record was found.
  if (!binaryEnded && !(outside && byte == 0x0A)) return -1;

  std::string found;
  int kind = MatchRecord(buffer_.data(), writePos_, &found);
  writePos_ = 0;
  if (kind < 0) {
    Trace("L5R 31_ not found\r\n");
    return -1;
  }
  // record may be null when the caller needs only the kind.
  if (record) *record = found;
  return kind;
}

// Assigning a fresh framer empties its window and header tracking. lastReceive_ is kept, so the
// silence timer carries on.
void RecordPoller::resetReceiveState() {
  framer_ = RecordFramer{};
  stability_ = 0;
  firstText_.clear();
  secondText_.clear();
  lastKind_ = -1;
}

int RecordPoller::PollTesterRecord(GuidedTestState& dlg, bool questionMode) {
  LinkState& link = source_.linkState();
  if (link.testerKind == kTesterRzth && link.memMode) source_.SetRzthTransfer(1);

  if (lastReceive_ == 0) lastReceive_ = nowTick();
  // After more than kSilenceMs without a recognised record, the port is reopened and the timer
  // restarts. This is skipped during test input, after the link was given up and in memory mode.
  if (!dlg.inputDataTest && nowTick() - lastReceive_ > kSilenceMs && !link.linkGivenUp && !link.memMode) {
    source_.reopenAfterSilence(&dlg);
    lastReceive_ = nowTick();
  }
  if (!source_.hasPort()) return -1;
  source_.clearLineErrors();
  // No idle keepalive is sent: within the 200 ms polling cadence it would never be due.

  const std::int64_t start = nowTick();
  while (nowTick() - start < kPollLimitMs) {
    std::uint8_t byte = 0;
    // A read that does not deliver exactly one byte ends the poll with -1.
    if (source_.ComRd(&byte, 1) != 1) return -1;
    std::string record;
    int kind = framer_.feed(byte, &record);
    if (kind < 0) continue;

    lastReceive_ = nowTick();
    // A change of record kind restarts the text stabiliser.
    if (kind != lastKind_) stability_ = 0;
    lastKind_ = kind;

    if (kind != kKindText) {
      Trace("L5R 31_ 3 phase\r\n");
      int serial = serialOfRecord(record, kind);
      // An expectedSerial of -1 accepts every serial.
      if (decoder.expectedSerial != -1 && serial != decoder.expectedSerial) {
        // A record from another plug-in tester nearby.
        Trace("L5R 31_ hdr! (L5a_Hdr3=%d, sn3=%d)\r\n", decoder.expectedSerial, serial);
        continue;
      }
      Trace("L5R 31_ hdr OK\r\n");
      stability_ = 0;
      // The framer restarts and the port is purged before decoding, so the next poll starts on
      // fresh bytes.
      framer_.restart();
      source_.PurgeTesterPort(0);
      int slot = AnalyzePluginData3(link, decoder, dlg, record, questionMode);
      Trace("L5R AnalyzePluginData3 = %d\r\n", slot);
      return slot;
    }

    Trace("L5R 31_ 1 phase\r\n");
    // An address filter of "AXX", in any case, accepts every address. Otherwise the first three
    // bytes must equal the filter, ignoring case.
    if (!equalsIgnoreCase(decoder.addressFilter, "AXX") && !equalsIgnoreCase(record.substr(0, 3), decoder.addressFilter))
      continue;
    // The settling time of a quantity starts when its first record arrives.
    int quantity = record[7] == '0' ? MeasurementHolds::kRsl
                 : record[7] == '5' ? MeasurementHolds::kIs
                 : record[7] == '4' ? MeasurementHolds::kIdiff : -1;
    // Written only while still 0, so the first arrival of each quantity is kept.
    if (quantity >= 0 && dlg.holds.firstArrival[static_cast<size_t>(quantity)] == 0)
      dlg.holds.firstArrival[static_cast<size_t>(quantity)] = nowTick();

    // A text record counts once it arrived twice among the last three.
    bool accepted = false;
    // Trace: A, A is accepted on the second record; A, B, B or A, B, A on the third. A, B, C
    // shifts the pair to B, C and waits for a repeat of either.
    if (stability_ == 0) {
      Trace("L5R 1\r\n");
      firstText_ = record;
      stability_ = 1;
    } else if (stability_ == 1) {
      if (record == firstText_) {
        Trace("L5R 2\r\n");
        accepted = true;
      } else {
        Trace("L5R 3\r\n");
        secondText_ = record;
        stability_ = 2;
      }
    } else {
      if (record == firstText_ || record == secondText_) {
        Trace("L5R 4\r\n");
        accepted = true;
      } else {
        Trace("L5R 5\r\n");
        firstText_ = secondText_;
        secondText_ = record;
      }
    }
    if (!accepted) continue;

    Trace("L5R 6\r\n");
    stability_ = 0;
    framer_.restart();
    source_.PurgeTesterPort(0);
    // In question mode an accepted text record is consumed but not applied.
    if (questionMode) return -1;
    return AnalyzeRadioLine(decoder, dlg, record);
  }
  return -1;
}

}  // namespace online
