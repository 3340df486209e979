// What the program knows about the link to the tester of the on-line test, shared by the link
// itself, the record poll and the decoders.
#pragma once
#include <array>
#include <cstdint>

namespace online {

// The tester kind as the link learnt it.
enum TesterKind : int { kTesterUnknown = 0, kTesterRzt = 1, kTesterRzth = 2 };

// How the test run was started from the menu.
enum class RunMode { Radio, Infrared, Nanovex };

// The plug-in tester's settings as it last reported them or was last told (-1: unknown, so the
// setting is sent again).
enum CacheEntry : int {
  kCachePe = 0,           // 0 or the "PE not confirmed" bit
  kCacheClass = 1,        // 0 class I, 1 class II
  kCacheTouchFlags = 2,   // bit 0 touchable parts, bit 1 IDIFF clamp, bit 2 IL clamp
  kCacheInspection = 3,   // bit 0 inspection, 1 insulation measurement, 2 PE reachable, 5 function
                          // test, 6 cooker, 7 converter
  kCacheConnection = 4,
  kCacheHeating = 5,
  kCachePhases = 6,
  kCacheLength = 7,
  kCacheCrossSection = 8,
};
inline constexpr int kCacheSize = 9;

struct LinkState {
  int testerKind = kTesterUnknown;
  bool memMode = false;
  std::int64_t readHoldOff = 0;  // tick deadline, 0 = none
  std::array<int, kCacheSize> cache{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int rememberedPort = -1;
  int foundPort = 0;
  bool linkGivenUp = false;
  RunMode runMode = RunMode::Radio;
  bool guidedTest = true;

  void resetCache() { cache.fill(-1); }
};

class GuidedTestState;

// What the record poll needs from the tester link.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual LinkState& linkState() = 0;
  virtual bool hasPort() const = 0;
  // Reads up to max bytes; 0 when nothing waits, -1 on a read error.
  virtual int ComRd(std::uint8_t* buffer, int max) = 0;
  virtual void PurgeTesterPort(int both) = 0;
  // Queries the port's error status until it is clean (at most 20 times).
  virtual void clearLineErrors() = 0;
  virtual void SetRzthTransfer(int fetch) = 0;
  // After a long silence: close, wait 500 and connect again to the current port without search.
  virtual void reopenAfterSilence(GuidedTestState* dialog) = 0;
};

}  // namespace online
