// The testers' side of the master data: a KALORIN C/M takes the records the program sends
// (frames "STAMM0!..."), and a QXN tester, played on a line of its own, answers the port search
// ("QXN0?") and takes 512-byte records ("QXS0!..."). Both keep what they took, and can write it
// into a data file after every record (`--received FILE`: "VDE0101" for the KALORIN, "VDE0LX5"
// for the QXN, the values as the tester got them).
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/testersim/pty_line.h"

namespace testersim {

using ReceivedRecord = std::map<int, std::string>;  // field number -> Windows-1252 text

class MasterDataReceiver {
 public:
  // headerCode: the data type code of the received file.
  explicit MasterDataReceiver(std::string headerCode = "VDE0101") : headerCode_(std::move(headerCode)) {}
  void setReceivedFile(const std::string& path) { receivedFile_ = path; }

  // The answer to a KALORIN master-data frame (text without "$", checksum and CR); nullopt when
  // the frame is none of them.
  std::optional<std::string> onKaloFrame(const std::string& text);
  // The answer to a QXN frame; nullopt for other frames.
  std::optional<std::string> onQxnFrame(const std::string& text, const std::string& id);

  std::vector<ReceivedRecord> records() const;
  long transfersEnded() const { return ended_; }

 private:
  void store(ReceivedRecord record);

  std::string headerCode_;
  std::string receivedFile_;
  mutable std::mutex mutex_;
  std::vector<ReceivedRecord> records_;
  std::optional<ReceivedRecord> open_;  // KALORIN: the record being received
  int openNumber_ = -1;
  bool transfer_ = false;
  std::atomic<long> ended_{0};
};

struct QxnOptions {
  std::string id = "QXN,QXN 3000,V1.02,004713";
  bool silent = false;   // never answers
  bool garbage = false;  // line noise before every answer
  std::string receivedFile;
  std::ostream* trace = nullptr;
};

// A QXN tester on a pseudo-terminal (9600 baud frames as the KALORIN C's).
class QxnSimulator {
 public:
  explicit QxnSimulator(QxnOptions options);
  bool start(std::string* error);
  const std::string& devicePath() const { return line_.slavePath(); }
  void run(const std::atomic<bool>& stop);
  const MasterDataReceiver& receiver() const { return receiver_; }

 private:
  void reply(const std::string& text);
  QxnOptions opt_;
  PtyLine line_;
  MasterDataReceiver receiver_;
};

}  // namespace testersim
