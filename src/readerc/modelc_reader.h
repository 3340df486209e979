// Reading the KALORIN C. The tester is asked in a text command protocol (frames "text$hh" and CR;
// answers are lines that end with CR or with the third character after a "$"), then sends its
// memory as an image, each byte echoed. When the image transfer breaks off and the tester said it
// is a KALORIN C, the current values are read as text lines instead ("WERTE0=code,value;...").
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "device/comport.h"
#include "readerc/reader_dialog.h"

namespace readerc {

// Results of a read.
enum : int {
  kReadOk = 1,
  kMemoryEmpty = 0,
  kWrongTester = -1,
  kImageFileError = -2,
  kDataFileError = -3,
  kPortError = -4,
  kTransferBrokeOff = -14,
  kSumRejected = -23,
};

// A reply line is an error reply: 10 for "SYNTAX OR TRANSMISSION ERROR" or a short ".E" reply,
// 11 for a short ".N" reply, 0 when usable.
int replyError(const std::string& reply);

class ModelCReader {
 public:
  ModelCReader();
  ~ModelCReader();

  // The whole read (READKALORINC).
  int read(int portIndex, const std::string& imageFile, const std::string& dataFile);

  // The steps, for tests.
  bool openPort(int portIndex);
  void closePort();
  void setByteTimeout(int ms) { byteTimeoutMs_ = ms; }
  // Sends the frame and reads the answer, resending on failure; 0 with the reply, or the error
  // (2 write failed, 3 port error, 4 silent/cancelled, 5 broken reply).
  int sendCommand(const std::string& text, bool leadingCr, std::string& reply);
  int readReply(std::string& reply);
  // The text mode: 0 when it went through (a data file exists when it had values), else the
  // (negative) result.
  int readTextMode(const std::string& textFile, const std::string& dataFile);
  ReaderDialog& dialog() { return dialog_; }
  // Whether the last read broke off and fell back to the text mode (only the current values).
  bool usedTextMode() const { return usedTextMode_; }
  device::ComPort* port() { return port_.get(); }

 private:
  enum class ByteResult { Ok, TimedOut, Cancelled, PortError };
  ByteResult readByte(std::uint8_t& b, int timeoutMs);
  int writeByte(std::uint8_t b);
  int sendFrame(const std::string& text, bool leadingCr);
  // Pauses ms + 50 milliseconds, letting the user act, and ends early once the dialog is gone or
  // cancelled.
  void pause(int ms);
  int transferMemory(const std::string& imageFile, const std::string& dataFile, bool textModeAllowed);

  std::unique_ptr<device::ComPort> port_;
  ReaderDialog dialog_;
  int byteTimeoutMs_ = 1000;
  int keptBack_ = -1;  // a character that belongs to the next reply
  bool usedTextMode_ = false;
};

}  // namespace readerc
