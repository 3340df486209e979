// The log lines of the device code. In the program they go into the dump log; the model-C reader
// library hands them to the function the program gave it, so the same port code serves both.
#pragma once
#include <string>

namespace device {

// Receives one finished line (with its CR LF, without time stamp).
using LogSink = void (*)(const std::string& line);

// nullptr restores the default: the program's dump log.
void setLogSink(LogSink sink);

// printf-like; the line goes to the sink as it is formatted.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace device
