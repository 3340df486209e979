// Turning the byte stream of the on-line testers into records: a 100-byte window that follows the
// headers of the binary records, drops bytes that belong to no record and hands each complete
// record to the matcher; then the poll that the test dialog runs every 200 ms, with the
// stabiliser of the radio text records and the decoders.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "online/decoders.h"
#include "online/guided_test_state.h"
#include "online/link_state.h"

namespace online {

class RecordFramer {
 public:
  static constexpr size_t kWindow = 100;

  // Takes one received byte. When the byte ends a record that the matcher recognises, copies the
  // record to *record and returns its kind; otherwise returns -1.
  int feed(std::uint8_t byte, std::string* record);
  // Starts collecting afresh (the write position goes back to the start of the window).
  void restart() { writePos_ = 0; }

 private:
  std::array<std::uint8_t, kWindow> buffer_{};
  size_t writePos_ = 0;
  int headerCount_ = 0;      // bytes since the start of the current binary record, 0 outside
  std::string header_;       // the first bytes of the current binary record
};

// Whether a byte may appear outside a binary record (in a radio text record or between records).
bool isTextRecordByte(std::uint8_t byte);

class RecordPoller {
 public:
  static constexpr std::int64_t kPollLimitMs = 3000;
  static constexpr std::int64_t kSilenceMs = 5000;

  explicit RecordPoller(RecordSource& source) : source_(source) {}

  // One poll of the port: returns the measurement slot to show, or -1. In question mode (while the
  // cooker/converter question is open) radio text records are not applied.
  int PollTesterRecord(GuidedTestState& dlg, bool questionMode);

  // The address filter and the expected serial, shared with the simple reading dialog.
  DecoderState decoder;
  // Forgets the receive state kept between polls (the dialog does so for a new record).
  void resetReceiveState();

 private:
  RecordSource& source_;
  RecordFramer framer_;
  int stability_ = 0;
  std::string firstText_, secondText_;
  int lastKind_ = -1;
  std::int64_t lastReceive_ = 0;
};

}  // namespace online
