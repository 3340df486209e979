/*
 * Keeps the log function handed over in one global and passes each formatted line to it; until one
 * is set, every call returns at once.
 */
#include "driver_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace drv {
namespace {
LogFunction g_log = nullptr;
}

void setLogFunction(LogFunction function) { g_log = function; }

void log(const char* format, ...) {
  if (!g_log) return;
  char line[1000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string safe;
  // Doubling each '%' keeps text such as "0,25 %" from being read as a format by the program's log
  // function.
  for (const char* p = line; *p; ++p) safe += *p == '%' ? std::string("%%") : std::string(1, *p);
  g_log(safe.c_str());
}

}  // namespace drv
