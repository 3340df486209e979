// Plain-text descriptions of the records on a tester line, for service technicians checking a
// link (the tnvmon tool): each recognised record becomes one line with its kind, header and
// version, serial, measurement type, the values with their units and the flags.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "online/record_poller.h"

namespace online {

// One line for a record as MatchRecord found it (UTF-8).
std::string describeRecord(int kind, const std::string& record);

// Feeds bytes through the receive window; collects the description of every recognised record.
class RecordMonitor {
 public:
  void feed(const std::uint8_t* bytes, size_t n);
  // The lines of the records found since the last call.
  std::vector<std::string> takeLines();

 private:
  RecordFramer framer_;
  std::vector<std::string> lines_;
};

}  // namespace online
