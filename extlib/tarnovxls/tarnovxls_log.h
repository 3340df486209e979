// The dump log function the program handed over with START_TESCIK (none while its log is off).
#pragma once

namespace tarnovxls {

typedef void (*LogFunction)(const char* format, ...);
extern LogFunction g_log;

template <typename... Args>
void log(const char* format, Args... args) {
  if (g_log) g_log(format, args...);
}

}  // namespace tarnovxls
