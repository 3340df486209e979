// The program's one way of talking to a serial port: it opens a port by its name ("\\.\COM3"),
// reads what the line already holds without ever blocking, writes with a five-second bound, and
// closes the port again with the line settings it had before. Every byte leaves a line in the
// dump log. It knows nothing about any tester; the readers set baud rate and framing on top.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/port.h"

namespace device {

struct ComPort {
  std::unique_ptr<Port> line;
  int id = 0;  // tells ports apart for the saved line settings
  // The line hung up or vanished (the other end closed, the adapter was pulled): it never comes
  // back on this port, so reads fail at once from then on, logged only the first time.
  bool broken = false;
};

// Opens "\\.\COMn" (the device of the port table) or a device path. nullptr when it fails; the
// reason is only in the dump log ("OpenComm32 err1" .. "err4"), the caller tells the user.
std::unique_ptr<ComPort> OpenComm32(const std::string& name);

// The plain line the testers speak, from the port's present settings: the baud rate given, 8 data
// bits, no parity, 1 stop bit, raw bytes, no flow control.
LineSettings PlainLineSettings(ComPort* port, int baudRate);
// Opens the port like OpenComm32 and sets the plain line; what waits on the line is purged.
// nullptr when the port cannot be opened.
std::unique_ptr<ComPort> OpenPlainLine(const std::string& name, int baudRate);

// Closes and frees; the line settings found at open come back when this port was the last one
// opened. Accepts an empty port (then only forgets the recorded port).
void PortClose(std::unique_ptr<ComPort>& port);

// Reads what waits, at most max bytes; 0 when nothing waits (also for no port), -1 on an error
// (logged with the system's text, the line purged; the port stays usable). On a broken line
// every later read is -1 at once, without a further log line.
int PortRead(ComPort* port, std::uint8_t* buffer, int max);
// Whether the line hung up or vanished. A reader whose byte read came back empty asks this to
// tell a dead line, where waiting longer is pointless, from a silent tester.
bool PortLineBroken(const ComPort* port);
// Writes n bytes within 5000 ms; the count, 0 for no port, -1 on an error or time-out.
int PortWrite(ComPort* port, const std::uint8_t* bytes, int n);
int PortWriteByte(ComPort* port, std::uint8_t byte);
// 1 with the byte, or 0 after 1000 ms without one or on a read error. Sleeps on the line.
int PortReadByte(ComPort* port, std::uint8_t* out);
// One line up to CR (bytes below 0x20 dropped), at most size-1 characters, within 2000 ms (at
// once on a broken line); then swallows what follows until the line stays quiet.
std::string PortReadLine(ComPort* port, int size);
// Returns after ms + 50 milliseconds (sleeping).
void BusyDelay(int ms);

// Line settings and purging for the device openers.
bool PortGetLineSettings(ComPort* port, LineSettings& out);
bool PortSetLineSettings(ComPort* port, const LineSettings& settings);
void PortPurge(ComPort* port);
// Raises or drops DTR or RTS; false without a port or where the line has no such control.
bool PortSetModemLine(ComPort* port, ModemLine line, bool on);

// How a device path becomes an open line; tests put in-memory lines here.
using PortOpener = std::function<std::unique_ptr<Port>(const std::string& devicePath)>;
void setPortOpenerForTesting(PortOpener opener);  // empty restores the tty opener

// The port whose settings the next close restores (0: none), for tests.
int savedLineSettingsOwner();

}  // namespace device
