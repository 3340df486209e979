/*
 * Implements the real clock with the boot-time counter, which also counts suspended time, and with
 * sleeps that continue after signals. clock() hands out the installed clock, falling back to the
 * real one.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

std::int64_t RealClock::tickMs() const {
  timespec ts;
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void RealClock::sleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  // nanosleep leaves the remaining time in req, so an interrupted sleep continues with only what
  // is left.
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

std::tm RealClock::localTime() const {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

namespace {
RealClock g_real;
Clock* g_current = &g_real;
}  // namespace

Clock& clock() { return *g_current; }
// A null pointer restores the real clock, so clock() never returns a dangling or null clock.
void setClockForTesting(Clock* c) { g_current = c ? c : &g_real; }

}  // namespace platform
