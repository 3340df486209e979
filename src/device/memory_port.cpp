/*
 * Implements the in-memory Port: feed queues each byte with an arrival time on the program clock,
 * and the read side counts only bytes whose time has come, so waitReadable sleeps the clock up to
 * the next arrival instead of spinning. Writes are appended to a record and then handed to the
 * peer function, which may feed an answer back during the same call. Injected faults come first: a
 * broken line makes queue queries and reads fail with its errno, a one-shot read error is cleared
 * once it fires, and write faults fail or time out before anything is recorded. The line settings
 * live in one field whose raw bytes form the snapshot, and each set or restore logs the rate.
 */
#include "device/memory_port.h"

#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace device {

void MemoryPort::feed(const std::string& bytes, std::int64_t delayMs) {
  std::int64_t at = platform::clock().tickMs() + delayMs;
  // Keeps the queue in arrival order: a later feed with a shorter delay never overtakes queued
  // bytes; with a byte due at 500 and a feed at clock 100 with delay 0, the new bytes are also due
  // at 500.
  if (!input_.empty() && input_.back().atMs > at) at = input_.back().atMs;
  for (char c : bytes) input_.push_back({at, static_cast<std::uint8_t>(c)});
}

int MemoryPort::arrivedCount() const {
  std::int64_t now = platform::clock().tickMs();
  int n = 0;
  for (const auto& a : input_) {
    // The queue is sorted by atMs, so counting can stop at the first byte still in the future.
    if (a.atMs > now) break;
    ++n;
  }
  return n;
}

int MemoryPort::bytesWaiting() {
  if (brokenError_) {
    errno = brokenError_;
    return -1;
  }
  return arrivedCount();
}

int MemoryPort::readWaiting(std::uint8_t* buffer, int n) {
  if (readError_ || brokenError_) {
    // A pending read error is reported before a broken line and only once; the broken line keeps
    // failing on every call.
    errno = readError_ ? readError_ : brokenError_;
    readError_ = 0;
    return -1;
  }
  int have = arrivedCount();
  int count = n < have ? n : have;
  for (int i = 0; i < count; ++i) {
    buffer[i] = input_.front().byte;
    input_.pop_front();
  }
  return count;
}

bool MemoryPort::waitReadable(std::int64_t timeoutMs) {
  // A broken line reports readable so that the caller's next read returns the error.
  if (brokenError_ || arrivedCount() > 0) return true;
  std::int64_t now = platform::clock().tickMs();
  // When the next byte arrives within the timeout, the clock sleeps exactly until then; due at
  // 1300, now 1000, timeout 500: it sleeps 300 and returns true.
  if (!input_.empty() && input_.front().atMs - now <= timeoutMs) {
    platform::clock().sleepMs(input_.front().atMs - now);
    return true;
  }
  platform::clock().sleepMs(timeoutMs);
  return false;
}

WriteOutcome MemoryPort::write(const std::uint8_t* bytes, int n, std::int64_t timeoutMs, int* written,
                               int* error) {
  *written = 0;
  *error = 0;
  if (writeError_) {
    *error = writeError_;
    return WriteOutcome::FailedAtOnce;
  }
  if (stallWrites_) {
    // A stalled write uses up the whole timeout on the clock and records nothing.
    platform::clock().sleepMs(timeoutMs);
    *error = ETIMEDOUT;
    return WriteOutcome::TimedOut;
  }
  written_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  *written = n;
  // The block is recorded before the peer runs, so the peer already sees it in written().
  if (peer_) peer_(*this, bytes, n);
  return WriteOutcome::Done;
}

void MemoryPort::purge() {
  // Only bytes that have arrived are dropped; bytes due later stay queued and the written record
  // is kept.
  ++purges_;
  int n = arrivedCount();
  for (int i = 0; i < n; ++i) input_.pop_front();
}

bool MemoryPort::getLineSettings(LineSettings& out) {
  out = settings_;
  return true;
}

bool MemoryPort::setLineSettings(const LineSettings& s) {
  settings_ = s;
  rates_.push_back(s.baudRate);
  return true;
}

LineSnapshot MemoryPort::snapshot() {
  LineSnapshot snap;
  snap.bytes.assign(reinterpret_cast<const char*>(&settings_), sizeof settings_);
  snap.valid = true;
  return snap;
}

bool MemoryPort::restore(const LineSnapshot& snap) {
  // An invalid snapshot or one of another size is refused and leaves the settings and the rate
  // history unchanged.
  if (!snap.valid || snap.bytes.size() != sizeof settings_) return false;
  std::memcpy(&settings_, snap.bytes.data(), sizeof settings_);
  rates_.push_back(settings_.baudRate);
  return true;
}

}  // namespace device
