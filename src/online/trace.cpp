/*
 * Formats each trace line once for the dump log and, while a test has installed a capture string,
 * once more for that string. va_copy is needed because the list is used twice; a captured line is
 * cut to the log's line area.
 */
#include "online/trace.h"

#include <cstdarg>
#include <cstdio>

#include "app/dumplog.h"

namespace online {
namespace {
std::string* g_capture = nullptr;
}

void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (g_capture) {
    va_list copy;
    va_copy(copy, args);
    char line[app::DumpLog::kLineArea];
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    *g_capture += line;
  }
  app::dumpLog().vprint(format, args);
  va_end(args);
}

void setTraceCaptureForTesting(std::string* capture) { g_capture = capture; }

}  // namespace online
