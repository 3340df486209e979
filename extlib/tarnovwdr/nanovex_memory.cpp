// The hand-held NANOVEX: its memory holds appliance records of the LX5/NANOVEX kind (identifier in
// field 27), sent one by one like the other families' records.
#include "tester_family.h"

namespace drv {
namespace {

bool identifies(std::string_view id) { return startsWith(id, "NANOVEX"); }

bool holds(std::string_view type) { return startsWith(type, "VDE0LX5"); }

bool sendsDataFile(std::string_view) { return false; }

}  // namespace

const TesterFamily& nanovexMemory() {
  static const TesterFamily family{"NANOVEX", 9600, &identifies, &holds, &sendsDataFile};
  return family;
}

}  // namespace drv

// The hand-held tester's two exports: its memory into a log, the log into a data file (.pm).
#include "driver_log.h"
#include "error_codes.h"
#include "memory_read.h"

extern "C" {

int READ_NANOV_TOFILEX(const char* logPath, int portIndex, drv::ProgressCallback progress) {
  if (!logPath || !*logPath) return drv::kErrLogNotWritable;
  int r = drv::readTesterMemory(drv::nanovexMemory(), portIndex, logPath, progress);
  drv::log("READ_NANOV_TOFILEX result %d\r\n", r);
  return r;
}

int READ_NANOV_FROMFILE(void* /*owner*/, const char* source, const char* target, int* errorDetail) {
  if (!source || !target) return drv::kErrLogNotReadable;
  int fileType = 0;
  int r = drv::convertLogOf(&drv::nanovexMemory(), source, target, errorDetail, &fileType, nullptr);
  drv::log("READ_NANOV_FROMFILE result %d\r\n", r);
  return r;
}

}  // extern "C"
