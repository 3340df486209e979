/*
 * Formats device log lines into a fixed buffer and hands each line to a replaceable sink, the dump
 * log by default.
 */
#include "device/devlog.h"

#include <cstdarg>
#include <cstdio>

#include "app/dumplog.h"

namespace device {
namespace {

void toDumpLog(const std::string& line) { app::Log("%s", line.c_str()); }

LogSink g_sink = &toDumpLog;

}  // namespace

void setLogSink(LogSink sink) { g_sink = sink ? sink : &toDumpLog; }

void Log(const char* format, ...) {
  char area[5000];
  va_list args;
  va_start(args, format);
  // A longer line is cut to 4999 characters.
  std::vsnprintf(area, sizeof area, format, args);
  va_end(args);
  g_sink(area);
}

}  // namespace device
