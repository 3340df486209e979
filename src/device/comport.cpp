#include "device/comport.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "device/devlog.h"
#include "device/port_table.h"
#include "device/tty_port.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace device {
namespace {

constexpr std::int64_t kWriteBoundMs = 5000;
constexpr std::int64_t kByteTimeoutMs = 1000;
constexpr std::int64_t kLineTimeoutMs = 2000;
constexpr std::int64_t kLineDrainMs = 200;

// One copy, shared by all ports: the settings of the port opened last, and which port that was.
struct SavedLineSettings {
  LineSnapshot snapshot;
  int owner = 0;
};
SavedLineSettings g_saved;
int g_nextId = 1;
PortOpener g_opener;

std::unique_ptr<Port> openDevice(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return nullptr;
  }
  if (g_opener) return g_opener(path);
  return TtyPort::open(path);
}

// The system's text for an error, at most 199 characters, as the error lines carry it.
std::string errorText(int err) {
  std::string s = platform::systemErrorText(err);
  if (s.size() > 199) s.resize(199);
  return s;
}

// A control byte would break (or, for NUL, cut) the log line; the hex shows its value.
char printable(std::uint8_t b) { return b < 0x20 ? '.' : static_cast<char>(b); }

void failRead(ComPort* port, const char* which, int err) {
  Log("Rd %s = 0x%08X %s\r\n", which, static_cast<unsigned>(err), errorText(err).c_str());
  // The error status is queried once more, as after any failure. Only a line that hung up or
  // vanished fails that query; a failed read alone leaves the port usable.
  if (port->line->bytesWaiting() < 0) port->broken = true;
  port->line->purge();
}

}  // namespace

std::unique_ptr<ComPort> OpenComm32(const std::string& name) {
  Log("OpenComm32 <%s>\r\n", name.c_str());
  std::unique_ptr<ComPort> port(new (std::nothrow) ComPort);
  if (!port) {
    Log("OpenComm32 err1\r\n");
    return nullptr;
  }
  std::string path;
  int index = portIndexOfName(name);
  if (index >= 0) path = devicePathForPort(portIniPath(), index);
  else if (!name.empty() && name[0] == '/') path = name;
  port->line = openDevice(path);
  if (!port->line) {
    Log("OpenComm32 err2\r\n");
    return nullptr;
  }
  port->id = g_nextId++;
  g_saved.snapshot = port->line->snapshot();
  g_saved.owner = port->id;
  Log("OpenComm32 OK\r\n");
  return port;
}

LineSettings PlainLineSettings(ComPort* port, int baudRate) {
  LineSettings s;
  PortGetLineSettings(port, s);
  s.baudRate = baudRate;
  s.dataBits = 8;
  s.parity = 'N';
  s.stopBits = 1;
  s.binary = true;
  s.xonXoffOut = false;
  s.xonXoffIn = false;
  s.nullStrip = false;
  s.xonChar = 0;
  s.xoffChar = 0;
  return s;
}

std::unique_ptr<ComPort> OpenPlainLine(const std::string& name, int baudRate) {
  std::unique_ptr<ComPort> port = OpenComm32(name);
  if (!port) return nullptr;
  PortSetLineSettings(port.get(), PlainLineSettings(port.get(), baudRate));
  PortPurge(port.get());
  return port;
}

void PortClose(std::unique_ptr<ComPort>& port) {
  if (port && port->line) {
    if (g_saved.owner == port->id) port->line->restore(g_saved.snapshot);
    port->line.reset();
  }
  port.reset();
  g_saved.owner = 0;
}

int PortRead(ComPort* port, std::uint8_t* buffer, int max) {
  if (!port || !port->line || max <= 0) return 0;
  if (port->broken) return -1;  // logged when it broke; a line per pass would flood the log
  int queued = port->line->bytesWaiting();
  if (queued < 0) {
    failRead(port, "rdError02", errno);
    return -1;
  }
  int n = max < queued ? max : queued;
  if (n == 0) return 0;  // never waits for data
  int got = port->line->readWaiting(buffer, n);
  if (got < 0) {
    failRead(port, "rdError02", errno);
    return -1;
  }
  for (int i = 0; i < got; ++i) Log("Rd '%c' 0x%02X OK\r\n", printable(buffer[i]), buffer[i]);
  return got;
}

bool PortLineBroken(const ComPort* port) { return port && port->broken; }

int PortWrite(ComPort* port, const std::uint8_t* bytes, int n) {
  if (!port || !port->line) return 0;
  // "Wr n=5 <IDN0? 0x0D>": printable bytes as they are, others in hex, one line per write.
  std::string text = "Wr n=" + std::to_string(n) + " <";
  bool lastWasHex = false;
  for (int i = 0; i < n; ++i) {
    char piece[16];
    if (bytes[i] >= 0x20 && bytes[i] <= 0x7E) {
      std::snprintf(piece, sizeof piece, lastWasHex ? " %c" : "%c", bytes[i]);
      lastWasHex = false;
    } else {
      std::snprintf(piece, sizeof piece, " 0x%02X", bytes[i]);
      lastWasHex = true;
    }
    text += piece;
  }
  Log("%s>\r\n", text.c_str());

  int written = 0, err = 0;
  WriteOutcome outcome = port->line->write(bytes, n, kWriteBoundMs, &written, &err);
  if (outcome == WriteOutcome::Done) return written;
  const char* which = outcome == WriteOutcome::FailedAfterWait ? "dwError01"
                      : outcome == WriteOutcome::TimedOut      ? "dwError02"
                      : outcome == WriteOutcome::WaitFailed    ? "dwError03"
                                                               : "dwError04";
  Log("Wr %s = 0x%08X %s\r\n", which, static_cast<unsigned>(err), errorText(err).c_str());
  port->line->bytesWaiting();
  port->line->purge();
  return -1;
}

int PortWriteByte(ComPort* port, std::uint8_t byte) {
  int r = PortWrite(port, &byte, 1);
  Log("W:%02X\r\n", byte);
  return r;
}

namespace {

// One byte, waiting at most timeoutMs for it (sleeping on the line, never spinning).
int readByteWithin(ComPort* port, std::uint8_t* out, std::int64_t timeoutMs) {
  platform::Clock& clock = platform::clock();
  std::int64_t start = clock.tickMs();
  for (;;) {
    std::uint8_t b = 0;
    int r = PortRead(port, &b, 1);
    if (r == 1) {
      Log("r:%02X\r\n", b);
      *out = b;
      return 1;
    }
    if (r < 0) return 0;
    std::int64_t elapsed = clock.tickMs() - start;
    if (elapsed > timeoutMs) return 0;
    std::int64_t left = timeoutMs + 1 - elapsed;
    if (port && port->line) port->line->waitReadable(left);
    else clock.sleepMs(left);
  }
}

}  // namespace

int PortReadByte(ComPort* port, std::uint8_t* out) { return readByteWithin(port, out, kByteTimeoutMs); }

std::string PortReadLine(ComPort* port, int size) {
  platform::Clock& clock = platform::clock();
  std::string line;
  std::int64_t start = clock.tickMs();
  while (clock.tickMs() - start < kLineTimeoutMs && static_cast<int>(line.size()) < size - 1) {
    std::uint8_t b = 0;
    if (!PortReadByte(port, &b)) {
      if (PortLineBroken(port)) break;  // no line will come any more
      continue;
    }
    if (b == 0x0D) break;
    if (b >= 0x20) line.push_back(static_cast<char>(b));
  }
  // The drain takes what follows the line for 200 ms; a quiet line ends it at those 200 ms, not
  // after a whole byte time-out.
  std::int64_t drainStart = clock.tickMs();
  for (std::int64_t left; (left = kLineDrainMs - (clock.tickMs() - drainStart)) > 0;) {
    std::uint8_t b = 0;
    if (!readByteWithin(port, &b, left)) break;
  }
  return line;
}

void BusyDelay(int ms) { platform::clock().sleepMs(static_cast<std::int64_t>(ms) + 50); }

bool PortGetLineSettings(ComPort* port, LineSettings& out) {
  return port && port->line && port->line->getLineSettings(out);
}

bool PortSetLineSettings(ComPort* port, const LineSettings& settings) {
  return port && port->line && port->line->setLineSettings(settings);
}

bool PortSetModemLine(ComPort* port, ModemLine line, bool on) {
  return port && port->line && port->line->setModemLine(line, on);
}

void PortPurge(ComPort* port) {
  if (port && port->line) port->line->purge();
}

void setPortOpenerForTesting(PortOpener opener) { g_opener = std::move(opener); }

int savedLineSettingsOwner() { return g_saved.owner; }

}  // namespace device
