// An on-line tester (see online_tester.h) on a pseudo-terminal: it answers what the program
// writes and sends its records at its pace, at the baud rate the tester uses.
#pragma once
#include <atomic>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "tools/testersim/online_tester.h"
#include "tools/testersim/pty_line.h"

namespace testersim {

class OnlineSimulator {
 public:
  OnlineSimulator(OnlineOptions options, int intervalMs, std::ostream* trace = nullptr)
      : tester_(std::move(options)), intervalMs_(intervalMs), trace_(trace) {}

  bool start(std::string* error) { return line_.open(error); }
  const std::string& devicePath() const { return line_.slavePath(); }
  // Serves the program until stop is set.
  void run(const std::atomic<bool>& stop);
  std::vector<std::string> commands() const;

 private:
  void send(const std::string& bytes);

  OnlineTester tester_;
  int intervalMs_;
  std::ostream* trace_;
  PtyLine line_;
  mutable std::mutex mutex_;
};

}  // namespace testersim
