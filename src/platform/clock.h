// Time as the program sees it: a millisecond tick counter and waits that sleep instead of spinning.
// Device code takes a Clock so that tests can run hour-long time-outs in microseconds.
#pragma once
#include <cstdint>
#include <ctime>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since system start (the tick counter the log lines print).
  virtual std::int64_t tickMs() const = 0;
  // Sleeps for ms milliseconds (never busy).
  virtual void sleepMs(std::int64_t ms) = 0;
  // Local wall-clock time.
  virtual std::tm localTime() const = 0;
};

class RealClock final : public Clock {
 public:
  std::int64_t tickMs() const override;
  void sleepMs(std::int64_t ms) override;
  std::tm localTime() const override;
};

// A clock that only moves when told to, or when somebody sleeps on it.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::int64_t startMs = 1000) : now_(startMs) {}
  std::int64_t tickMs() const override { return now_; }
  void sleepMs(std::int64_t ms) override { if (ms > 0) now_ += ms; }
  std::tm localTime() const override { return wall_; }
  void advance(std::int64_t ms) { now_ += ms; }
  void setLocalTime(const std::tm& t) { wall_ = t; }

 private:
  std::int64_t now_;
  std::tm wall_{};
};

// The clock the program uses; a RealClock unless a test installed another.
Clock& clock();
void setClockForTesting(Clock* c);  // nullptr restores the real clock

}  // namespace platform
