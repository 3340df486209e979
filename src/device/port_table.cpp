/*
 * Translates between port indices, "COMn" names and tty devices, and lists the ports this machine
 * has. A port's device comes from [PORTS] of the INI file when mapped there, else from the fixed
 * ranges in kFamilies. findSerialPorts first collects the mapped ports, then scans the sixteen
 * defaults of each family, skipping an index already mapped, a device that does not exist, a ttyS
 * without a UART, and a device a mapping already covers under another name. Devices are compared
 * through realpath, so a symlink and its target count as one.
 */
#include "device/port_table.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/inifile.h"

namespace device {
namespace {

struct DefaultFamily {
  const char* stem;  // device name without the number
  int firstIndex;
};
// Indices 0-15 are ttyS, 16-31 ttyUSB, 32-47 ttyACM; from 48 on a port has no default device.
constexpr DefaultFamily kFamilies[] = {{"ttyS", 0}, {"ttyUSB", 16}, {"ttyACM", 32}};
constexpr int kPerFamily = 16;

std::string defaultDevice(int index, const std::string& devRoot) {
  for (const auto& f : kFamilies)
    if (index >= f.firstIndex && index < f.firstIndex + kPerFamily)
      return devRoot + "/" + f.stem + std::to_string(index - f.firstIndex);
  return {};
}

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  // A path that cannot be resolved, such as a missing device, is compared as written.
  return path;
}

// A ttyS node exists for every UART slot the kernel reserved; only a known UART type counts.
bool uartPresent(const DeviceRoots& roots, int n) {
  std::string base = roots.sysTty + "/ttyS" + std::to_string(n);
  // A type file decides when present (0 means no UART); otherwise the presence of the device link
  // decides.
  if (auto type = platform::readFile(base + "/type")) return std::atoi(type->c_str()) != 0;
  return platform::fileExists(base + "/device");
}

}  // namespace

std::string portName(int index) { return "COM" + std::to_string(index + 1); }

std::string portDeviceName(int index) { return "\\\\.\\" + portName(index); }

int portIndexOfName(const std::string& name) {
  std::string s = name;
  if (s.rfind("\\\\.\\", 0) == 0) s = s.substr(4);
  // Needs at least one character after "COM", checked as digits below.
  if (s.size() < 4 || (s[0] | 0x20) != 'c' || (s[1] | 0x20) != 'o' || (s[2] | 0x20) != 'm') return -1;
  int number = 0;
  for (size_t i = 3; i < s.size(); ++i) {
    // Stopping once number exceeds kMaxPorts keeps a long digit string from overflowing the int.
    if (s[i] < '0' || s[i] > '9' || number > kMaxPorts) return -1;
    number = number * 10 + (s[i] - '0');
  }
  // A leading zero is refused, so "COM03" gives -1; "COM256" gives 255 and "COM257" gives -1.
  if (s[3] == '0' || number < 1 || number > kMaxPorts) return -1;
  return number - 1;
}

std::string mappedDevice(const std::string& iniPath, int index) {
  if (iniPath.empty() || index < 0 || index >= kMaxPorts) return {};
  return platform::IniFile(iniPath).readString(kPortsSection, portName(index), "");
}

std::string devicePathForPort(const std::string& iniPath, int index) {
  if (index < 0 || index >= kMaxPorts) return {};
  std::string mapped = mappedDevice(iniPath, index);
  return mapped.empty() ? defaultDevice(index, "/dev") : mapped;
}

std::vector<int> findSerialPorts(const std::string& iniPath, const DeviceRoots& roots) {
  std::set<int> ports;
  std::set<std::string> mappedDevices;
  if (!iniPath.empty()) {
    platform::IniFile ini(iniPath);
    for (const auto& key : ini.keys(kPortsSection)) {
      int index = portIndexOfName(key);
      std::string dev = ini.readString(kPortsSection, key, "");
      // Keys that are no port name and empty mappings are ignored.
      if (index < 0 || dev.empty()) continue;
      ports.insert(index);
      mappedDevices.insert(canonical(dev));
    }
  }
  for (const auto& f : kFamilies) {
    for (int n = 0; n < kPerFamily; ++n) {
      int index = f.firstIndex + n;
      if (ports.count(index)) continue;  // mapped elsewhere
      std::string dev = defaultDevice(index, roots.dev);
      if (!platform::fileExists(dev)) continue;
      // Only the ttyS family needs the UART check.
      if (f.firstIndex == 0 && !uartPresent(roots, n)) continue;
      if (mappedDevices.count(canonical(dev))) continue;
      ports.insert(index);
    }
  }
  return {ports.begin(), ports.end()};
}

std::string portIniPath() { return app::settings().iniPath; }

}  // namespace device
