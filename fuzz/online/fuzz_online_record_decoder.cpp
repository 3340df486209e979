// The whole receive path on arbitrary bytes: framing, matching, the stabiliser and both decoders
// applying records to the dialog state.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "online/record_poller.h"
#include "platform/clock.h"
#include "ui/headless_host.h"

namespace {

// Hands the input to the poller one byte per read and advances the shared fake clock by 7 per
// byte, so time-based branches move forward with the data.
class BytesSource : public online::RecordSource {
 public:
  BytesSource(const std::uint8_t* data, size_t size, platform::FakeClock& clock)
      : data_(data), size_(size), clock_(clock) {}
  online::LinkState& linkState() override { return link_; }
  bool hasPort() const override { return true; }
  // Copies exactly one byte per call, so framing meets the input split at every position; returns
  // 0 once the input is spent.
  int ComRd(std::uint8_t* buffer, int max) override {
    if (pos_ >= size_ || max <= 0) return 0;
    clock_.advance(7);
    *buffer = data_[pos_++];
    return 1;
  }
  void PurgeTesterPort(int) override {}
  void clearLineErrors() override {}
  void SetRzthTransfer(int) override {}
  void reopenAfterSilence(online::GuidedTestState*) override {}
  bool done() const { return pos_ >= size_; }

 private:
  online::LinkState link_;
  const std::uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  platform::FakeClock& clock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static std::ostringstream sink;
  static ui::HeadlessHost host({}, &sink);
  ui::setHost(&host);
  // Host and sink live across runs, so the captured output is emptied each time.
  sink.str({});
  platform::FakeClock clock(1);
  // Reset to nullptr at the end, since clock dies on return.
  platform::setClockForTesting(&clock);
  BytesSource source(data, size, clock);
  online::RecordPoller poller(source);
  online::GuidedTestState dlg;
  // The first byte chooses a few dialog settings, so that their branches are reached too.
  if (size > 0) {
    dlg.maxBox = data[0] & 1;
    // Ranges over -1..3; for example data[0]=0x06 gives 3%5-1=2.
    dlg.touchCurrentStage = (data[0] >> 1) % 5 - 1;
    dlg.hardToReach = data[0] & 0x10;
    dlg.questionState = (data[0] & 0x20) ? 50 : 0;
  }
  // The guard stops a poller that no longer consumes bytes from looping forever.
  for (int guard = 0; !source.done() && guard < 100000; ++guard) {
    int slot = poller.PollTesterRecord(dlg, size > 0 && (data[0] & 0x40));
    // A returned slot must lie in -1..kSlotCount-1.
    if (slot < -1 || slot >= online::kSlotCount) __builtin_trap();
  }
  platform::setClockForTesting(nullptr);
  return 0;
}
