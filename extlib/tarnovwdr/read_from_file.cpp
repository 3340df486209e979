// READDEVICEFROMFILE: the first line of the source tells a port read's log from an export file
// that the program put a header in front of.
#include <cstdio>
#include <cstring>
#include <string>

#include "converters.h"
#include "driver_log.h"
#include "error_codes.h"

namespace {

// The first line (without its line end), at most 64 bytes of it; false when unreadable.
bool firstLine(const char* path, std::string& line) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buffer[66] = {};
  size_t n = std::fread(buffer, 1, 65, f);
  std::fclose(f);
  line.assign(buffer, n);
  line = line.substr(0, line.find_first_of("\r\n"));
  return true;
}

}  // namespace

extern "C" int READDEVICEFROMFILE(void* /*owner*/, const char* source, const char* target,
                                  int* errorDetail, int* fileType, drv::ProgressCallback progress) {
  if (!source || !target) return drv::kErrLogNotReadable;
  std::string line;
  if (!firstLine(source, line)) return drv::kErrLogNotReadable;
  drv::log("READDEVICEFROMFILE <%s> -> <%s>\r\n", source, target);
  if (line == "VELMARK;KALORIN M")
    return drv::convertExportFile(drv::ExportKind::KalorinM, source, target, errorDetail, fileType, progress);
  if (line == "ORBELON")
    return drv::convertExportFile(drv::ExportKind::Orbelon, source, target, errorDetail, fileType, progress);
  if (line == "DORANEX4")
    return drv::convertExportFile(drv::ExportKind::Doranex4, source, target, errorDetail, fileType, progress);
  return drv::convertReaderLog(source, target, errorDetail, fileType, progress);
}
