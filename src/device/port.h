// The transport under the port layer: one open serial line, nothing about any tester. The
// program opens tty devices (TtyPort); tests use an in-memory line driven by the fake clock
// (MemoryPort). Every wait here sleeps (on the line or on the clock), none spins.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace device {

// The line settings the readers set, in the terms the testers' documentation uses.
struct LineSettings {
  int baudRate = 9600;
  int dataBits = 8;           // 5..8
  char parity = 'N';          // 'N', 'E', 'O'
  int stopBits = 1;           // 1 or 2
  bool binary = true;         // raw bytes: no line editing, no echo, no character translation
  bool parityCheck = false;   // check and mark parity errors on input
  bool xonXoffOut = false;    // stop sending on XOFF from the tester
  bool xonXoffIn = false;     // send XOFF when our input fills
  bool nullStrip = false;     // drop NUL bytes on input
  int xonLimit = 2048;
  int xoffLimit = 512;
  std::uint8_t xonChar = 0x11;
  std::uint8_t xoffChar = 0x13;
};

// Everything needed to put a line back exactly as it was found (opaque to the callers).
struct LineSnapshot {
  std::string bytes;
  bool valid = false;
};

// The modem control lines the program drives.
enum class ModemLine { Dtr, Rts };

// How a bounded write ended.
enum class WriteOutcome {
  Done,             // all bytes handed to the line
  FailedAtOnce,     // the write failed before any wait
  FailedAfterWait,  // the line became writable but the write then failed
  TimedOut,         // the bound passed with bytes still unwritten
  WaitFailed,       // waiting for the line failed
};

class Port {
 public:
  virtual ~Port() = default;

  // The device that was opened ("/dev/ttyUSB0", "memory").
  virtual const std::string& device() const = 0;

  // Bytes waiting in the input queue; -1 (with errno) when the line is broken or unplugged.
  virtual int bytesWaiting() = 0;
  // Reads at most n bytes that are already waiting; never waits. Returns the count, -1 on error.
  virtual int readWaiting(std::uint8_t* buffer, int n) = 0;
  // Sleeps until input waits or timeoutMs passed. True when input waits (or the line broke, so
  // that the caller's next read reports it).
  virtual bool waitReadable(std::int64_t timeoutMs) = 0;

  // Writes all n bytes within timeoutMs; *written receives how many went out, *error the errno.
  virtual WriteOutcome write(const std::uint8_t* bytes, int n, std::int64_t timeoutMs, int* written,
                             int* error) = 0;

  // Drops what waits in both directions.
  virtual void purge() = 0;

  virtual bool getLineSettings(LineSettings& out) = 0;
  virtual bool setLineSettings(const LineSettings& settings) = 0;
  virtual LineSnapshot snapshot() = 0;
  virtual bool restore(const LineSnapshot& snap) = 0;

  // Raises or drops a modem control line (some receivers take their power from DTR and RTS).
  // False where the line has no such control.
  virtual bool setModemLine(ModemLine line, bool on) { return false; }
};

}  // namespace device
