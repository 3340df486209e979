// The line that carries master data to a KALORIN C/M or a QXN tester: a port opened at 9600 baud,
// 8 data bits, no parity, one stop bit, and the exchange of one framed line for the tester's
// framed answer (the frames of master_data_protocol.h).
#pragma once
#include <memory>
#include <string>

#include "device/comport.h"

namespace drv {

// The zero-based index of the program's current port (the setting "comport").
int settingsPortIndex();

class FrameLink {
 public:
  enum class Status { Ok, NoAnswer, LineErrors };

  ~FrameLink() { close(); }
  // Opens "COM<index+1>" as the program's port table maps it. False when it cannot be opened.
  bool open(int portIndex);
  bool isOpen() const { return port_ != nullptr; }
  int portIndex() const { return index_; }
  void close();

  // Sends the frame and waits up to answerMs for the tester's answer. Noise and frames with a
  // wrong checksum are passed over; the tester's "SYNTAX OR TRANSMISSION ERROR" makes the frame
  // go again, three times in all, then the exchange gives LineErrors.
  Status exchange(const std::string& text, std::string& answer, int answerMs = 2000);

 private:
  // One answer frame within answerMs: 1 a valid frame, 0 nothing.
  bool readAnswer(std::string& answer, int answerMs);

  std::unique_ptr<device::ComPort> port_;
  int index_ = -1;
};

// The library's code for an exchange: 0 when the tester took the frame ("Y0"), else the
// master-data error code (no answer, line errors, refused, or an answer no such tester gives).
int answerCode(FrameLink::Status status, const std::string& answer);

}  // namespace drv
