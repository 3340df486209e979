// Port names and the devices behind them. Index n (0..255) is the port "COM(n+1)". A port maps to
// a tty device: by default COM1-COM16 are /dev/ttyS0-15, COM17-COM32 /dev/ttyUSB0-15 and
// COM33-COM48 /dev/ttyACM0-15; the section [PORTS] of TARNOVW.INI maps any port to any device
// ("COM3=/dev/ttyUSB0", also a pseudo-terminal), and a device mapped there is no longer listed
// under its default name.
#pragma once
#include <string>
#include <vector>

namespace device {

inline constexpr int kMaxPorts = 256;
inline constexpr const char* kPortsSection = "PORTS";

std::string portName(int index);        // "COM3" for index 2
std::string portDeviceName(int index);  // "\\.\COM3", the name the openers log and open
// The index of "COM3" or "\\.\COM3" (case-insensitive); -1 for anything else or outside 1..256.
int portIndexOfName(const std::string& name);

// The device mapped to a port in [PORTS] of the INI file; "" when none.
std::string mappedDevice(const std::string& iniPath, int index);
// The device a port opens: the mapped one, else its default; "" for an index without either.
std::string devicePathForPort(const std::string& iniPath, int index);

// Where the machine's serial devices are looked for (tests point these at a fake tree).
struct DeviceRoots {
  std::string dev = "/dev";
  std::string sysTty = "/sys/class/tty";
};

// The ports of this machine as zero-based indices in ascending order: the serial devices that
// exist (a ttyS only when the kernel knows a UART behind it) and every port mapped in [PORTS].
std::vector<int> findSerialPorts(const std::string& iniPath, const DeviceRoots& roots = {});

// The INI file of the settings, where [PORTS] lives.
std::string portIniPath();

}  // namespace device
