// Stand-in for the device driver library TARNOVWDR.DLL. So far it only lists the ports of this
// machine; the reading, converting and sending functions come later, and the program copes with
// their absence.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "device/port_table.h"
#include "platform/paths.h"

namespace {

typedef void (*LogFunction)(const char* format, ...);
LogFunction g_log = nullptr;
int g_runMode = 0;

// Lines go to the program's dump log as ready text; '%' is doubled so that the log function,
// which formats its first argument, prints it as it is.
void log(const char* format, ...) {
  if (!g_log) return;
  char line[1000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string safe;
  for (const char* p = line; *p; ++p) safe += *p == '%' ? std::string("%%") : std::string(1, *p);
  g_log(safe.c_str());
}

std::string iniPath() { return platform::configDir() + "TARNOVW.INI"; }

}  // namespace

extern "C" {

int START_TESCIK(LogFunction logFunction) {
  g_log = logFunction;
  log("TARNOVWDR START (stand-in) ini:<%s>\r\n", iniPath().c_str());
  return 1;
}

int SET_RUN_MODE(int mode) {
  g_runMode = mode;
  return 0;
}

// The serial ports of this machine and the ports mapped in [PORTS] of TARNOVW.INI, as
// zero-based indices in ascending order; at most capacity of them. The flag is not used.
int FINDCOMPORTS(int flag, int* ports, int capacity) {
  if (!ports || capacity <= 0) return 0;
  std::vector<int> found = device::findSerialPorts(iniPath());
  int n = 0;
  for (int index : found) {
    if (n >= capacity) break;
    ports[n++] = index;
  }
  log("FINDCOMPORTS flag=%d: %d port(s)\r\n", flag, n);
  return n;
}

}  // extern "C"
