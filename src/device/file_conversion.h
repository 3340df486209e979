#pragma once
#include <string>

namespace device {

// The log-file conversion loop: the person picks a log file, it is converted; again until it works or the person cancels. True when a data file was stored.
bool RunLogFileConversion(int command, const std::string& tempDataFile, const std::string& readTarget);

}  // namespace device
