// Stand-in for the device driver library TARNOVWDR.DLL: the start functions and the port list.
// Each tester family has a file of its own; the program copes with any function that is missing.
#include <string>
#include <vector>

#include "driver_log.h"

#include "app/settings.h"
#include "device/devlog.h"
#include "device/port_table.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace {

using drv::log;

int g_runMode = 0;  // kept for the program's sake; the stand-in behaves the same in every mode

std::string iniPath() { return platform::configDir() + "TARNOVW.INI"; }

// The port layer's lines join the library's own.
void portLog(const std::string& line) { drv::log("%s", line.c_str()); }

}  // namespace

extern "C" {

int START_TESCIK(drv::LogFunction logFunction) {
  drv::setLogFunction(logFunction);
  // The port layer finds the ports mapped in [PORTS] through the settings' INI path.
  app::settings().iniPath = iniPath();
  device::setLogSink(&portLog);
  log("TARNOVWDR START (stand-in) ini:<%s>\r\n", iniPath().c_str());
  return 1;
}

// The library's message boxes, progress dialogs and questions appear through the program's UI
// (without it: the headless Host of the library's own copy).
void SET_UI_HOST(void* host) { ui::setHost(static_cast<ui::Host*>(host)); }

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
