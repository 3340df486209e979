// A tester of the driver library's framed families on a pseudo-terminal (frames and conversation
// in extlib/tarnovwdr/frame_codec.h and tester_link.h): it answers the identification, sends its
// memory record by record, clears it on request, with the line faults of SimOptions:
// silent (never answers), garbage (noise before every frame), breakOffAfter (stops after that many
// records), wrongSum (every frame with a wrong checksum), emptyMemory, foreignId, garbledRecord
// (that record's frame is sound, but its content is no record).
#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tools/testersim/framed_memory.h"
#include "tools/testersim/pty_line.h"
#include "tools/testersim/simulator.h"

namespace testersim {

class FramedTester {
 public:
  FramedTester(FramedMemory memory, SimOptions options);

  bool start(std::string* error);
  const std::string& devicePath() const { return line_.slavePath(); }
  void run(const std::atomic<bool>& stop);

  // The command letters received so far, and whether the memory was cleared (for tests).
  std::string commands() const;
  bool cleared() const { return cleared_; }
  long transfersCompleted() const { return transfers_; }

 private:
  void onCommand(char type, const std::atomic<bool>& stop);
  // Sends a frame and waits for the ACK, sending it again on a NAK (three times at most).
  bool sendFrame(char type, const std::string& payload, const std::atomic<bool>& stop);
  bool readByte(std::uint8_t& b, int timeoutMs, const std::atomic<bool>& stop);
  void send(const std::string& bytes);
  void note(const std::string& text);

  FramedMemory memory_;
  SimOptions opt_;
  PtyLine line_;
  mutable std::mutex mutex_;
  std::string commands_;
  bool pendingStx_ = false;  // a command began while a confirmation was awaited
  std::atomic<bool> cleared_{false};
  std::atomic<long> transfers_{0};
};

}  // namespace testersim
