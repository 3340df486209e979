// The line under the tester link: what the link needs of a serial port, kept small so that the
// program's port layer (tty devices) and the in-memory peers of the tests can both stand behind
// it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace online {

class TesterTransport {
 public:
  virtual ~TesterTransport() = default;
  // Sets the line for the on-line testers: the baud rate, 8 data bits, no parity, one stop bit,
  // binary, no hardware or XON/XOFF flow control, no DTR handshake, no null stripping. Parity
  // checking and RTS keep what the port had.
  virtual bool setLine(int baud) = 0;
  // Reads what already waits, at most max bytes: the count, 0 when nothing waits, -1 on an error.
  virtual int read(std::uint8_t* buffer, int max) = 0;
  // Writes n bytes: the count, or -1 on an error.
  virtual int write(const std::uint8_t* bytes, int n) = 0;
  virtual void purge(bool transmit, bool receive) = 0;
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  // Queries the line's error status (which also clears a pending error); true when the query
  // worked and reported no error.
  virtual bool queryErrors() = 0;
};

// Opening lines by port index (index n is COM(n+1)) and listing the ports to search.
class TesterPorts {
 public:
  virtual ~TesterPorts() = default;
  // nullptr when the port cannot be opened.
  virtual std::unique_ptr<TesterTransport> open(int index) = 0;
  // The ports the automatic search tries, as the port list has them (zero-based indexes).
  virtual std::vector<int> listPorts() = 0;
};

}  // namespace online
