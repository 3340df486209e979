// A KALORIN 204 or KALORIN C on a pseudo-terminal, playing its stored records to the program,
// with the faults a real line or tester shows.
//
// KALORIN 204: at 9600 baud it answers "IDN0?" with its identification line (CR at the end) and
// takes key commands; "TASTE0!START" puts it into its transfer menu, where it listens at 28800
// baud. There a 0x00 byte asks whether it is there (answer: 12 XON bytes), and the bytes 0x84 0x00
// 0xF8 0x00 start the memory transfer: 29696 bytes, each sent after the echo of the one before,
// then it takes the sum byte and answers ">" when it matches.
//
// KALORIN C: at 9600 baud every answer is a line with "$", two checksum digits and CR. "IDN0?"
// gives the identification, "AWE0?" "Y0" followed by the memory transfer (each byte echoed; the
// sum exchange only when the transfer fills the whole memory) or "N0" when the memory is empty,
// "WERTE0?" the text mode lines. A frame with a wrong checksum or an unknown command gets
// "SYNTAX OR TRANSMISSION ERROR".
#pragma once
#include <atomic>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "tools/testersim/description.h"
#include "tools/testersim/master_data_receiver.h"
#include "tools/testersim/pty_line.h"

namespace testersim {

struct SimOptions {
  bool pace = false;          // every byte takes its wire time at the line's rate (10 bits)
  bool checkRate = true;      // bytes sent at a rate the tester does not listen on are lost
  bool silent = false;        // never answers
  long dropByte = 0;          // this memory byte (1-based) is never sent
  bool wrongSum = false;      // the tester does not confirm the sum
  long breakOffAfter = 0;     // the memory transfer stops after this many bytes
  bool garbage = false;       // line noise before every answer
  bool emptyMemory = false;   // nothing stored ("N0" from the model C)
  std::string foreignId;      // identifies as another tester
  long garbledRecord = 0;     // framed testers: this record (1-based) arrives intact but is no record
  int echoTimeoutMs = 3000;   // how long the tester waits for an echo or the sum
  std::ostream* trace = nullptr;
  std::string receivedFile;   // the master data a KALORIN C/M took, written as a data file
};

class Simulator {
 public:
  Simulator(TesterDescription description, SimOptions options);

  // Builds the memory image and opens the pseudo-terminal; false with *error.
  bool start(std::string* error);
  const std::string& devicePath() const { return line_.slavePath(); }
  // Serves the program until stop is set.
  void run(const std::atomic<bool>& stop);

  // The commands received so far (for tests; safe to call while running).
  std::vector<std::string> commands() const;
  long transfersCompleted() const { return transfers_; }
  // The master data the KALORIN C/M took.
  const MasterDataReceiver& masterData() const { return masterData_; }

 private:
  bool readByte(std::uint8_t& b, int timeoutMs, const std::atomic<bool>& stop);
  void send(const std::string& bytes);
  bool listening(int expectedRate) const;
  void note(const std::string& text);

  void on204Byte(std::uint8_t b, const std::atomic<bool>& stop);
  void on204Command(const std::string& text);
  void transfer204(const std::atomic<bool>& stop);

  void onCByte(std::uint8_t b, const std::atomic<bool>& stop);
  void onCCommand(const std::string& frame, const std::atomic<bool>& stop);
  void replyC(const std::string& text);
  void transferC(const std::atomic<bool>& stop);

  // Sends the memory bytes, each after the echo of the one before; false when it broke off.
  bool sendMemory(const std::string& image, std::uint8_t& sum, const std::atomic<bool>& stop);

  TesterDescription desc_;
  SimOptions opt_;
  PtyLine line_;
  std::string image204_;
  std::string imageC_;
  bool endMarksC_ = false;
  std::vector<std::string> textLines_;

  std::string lineBuffer_;
  bool transferMenu_ = false;  // 204: in its transfer menu, listening at 28800
  std::string readCommand_;    // 204: bytes of the read command so far
  // Pacing runs on absolute deadlines: when each byte is complete on the wire. late_ is how far
  // the simulator's last wake-up overshot its deadline; the next event is timed from the deadline,
  // so these overshoots never add up over a transfer.
  double txFreeAt_ = 0, rxFreeAt_ = 0;
  double late_ = 0;
  void sleepToDeadline(double deadline);
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::atomic<long> transfers_{0};
  MasterDataReceiver masterData_;
};

}  // namespace testersim
