// Reading the memory of a tester of the framed families into a log file (or, where the family
// sends a finished data file, into that file), and clearing it.
#pragma once
#include <string>

#include "converters.h"
#include "tester_family.h"

namespace drv {

// kOk: the log is written; kLogIsDataFile: the file written is a data file; else an error code
// (nothing is written then).
int readTesterMemory(const TesterFamily& family, int portIndex, const std::string& logPath,
                     ProgressCallback progress);

// Identifies the tester on the port (at each family's rate) and clears its memory. kOk or an
// error code.
int clearTesterMemory(int portIndex);

// Converts a log of a port read into a data file (see converters.h); with only set, logs of other
// families are refused (kErrUnexpectedKind).
int convertLogOf(const TesterFamily* only, const std::string& source, const std::string& target, int* errorDetail,
                 int* fileType, ProgressCallback progress);

}  // namespace drv
