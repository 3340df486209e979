// The simulator's end of the line: the master side of a pseudo-terminal pair. The program opens
// the slave device like any serial port; its baud rate setting is visible here, so the simulator
// can pace its bytes at that rate and ignore bytes sent at a rate the tester does not listen on.
#pragma once
#include <cstdint>
#include <string>

namespace testersim {

class PtyLine {
 public:
  PtyLine() = default;
  ~PtyLine();
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  bool open(std::string* error);
  const std::string& slavePath() const { return slavePath_; }
  // The rate the program set on its side (0 when unknown).
  int lineRate() const;
  // Waits up to timeoutMs for a byte. True with the byte.
  bool readByte(std::uint8_t& b, int timeoutMs);
  // Writes one byte, waiting for room up to timeoutMs. False when it could not.
  bool writeByte(std::uint8_t b, int timeoutMs);

 private:
  int master_ = -1;
  int slaveHold_ = -1;  // kept open so the line never hangs up between the program's sessions
  std::string slavePath_;
};

}  // namespace testersim
