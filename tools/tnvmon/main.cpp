// tnvmon: shows what a LUXATOR 5 receiver or an RZT/RZTH plug-in tester sends, one line per
// recognised record (kind, header and version, serial, measurement type, the values with their
// units, the flags). Bytes that belong to no record, and records with a wrong checksum, are not
// shown.
//
//   tnvmon CAPTURE                          reads a capture file of the raw bytes ("-": stdin)
//   tnvmon --port DEVICE [--baud N] [--records N]
//                                           watches a live line (Ctrl-C ends, or N records)
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device/comport.h"
#include "online/record_monitor.h"
#include "platform/files.h"

namespace {

// Set by onSignal and polled by the loop in monitorPort. It is atomic so that the handler's write
// is seen by that loop.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

void usage() {
  std::fprintf(stderr,
               "usage: tnvmon CAPTURE\n"
               "       tnvmon --port DEVICE [--baud N] [--records N]\n"
               "  prints every record of the on-line testers found in the raw bytes of CAPTURE\n"
               "  (\"-\" reads standard input), or arriving on the serial line DEVICE (2400 baud\n"
               "  for the LUXATOR 5 receiver and the RZT, 19200 for the RZTH)\n");
}

// Drains the lines the monitor has recognised so far and flushes, so output piped to another
// program appears at once.
void print(online::RecordMonitor& monitor) {
  for (const auto& line : monitor.takeLines()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int monitorCapture(const std::string& path) {
  online::RecordMonitor monitor;
  std::string bytes;
  if (path == "-") {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
  } else {
    auto file = platform::readFile(path);
    if (!file) {
      std::fprintf(stderr, "tnvmon: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
    bytes = std::move(*file);
  }
  monitor.feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  print(monitor);
  return 0;
}

// Sets the line to raw 8N1 with XON/XOFF off both ways, so flow-control bytes inside the data
// reach the monitor instead of being taken by the driver.
int monitorPort(const std::string& devicePath, int baud, long records) {
  auto port = device::OpenComm32(devicePath);
  if (!port) {
    std::fprintf(stderr, "tnvmon: cannot open %s: %s\n", devicePath.c_str(), std::strerror(errno));
    return 1;
  }
  device::LineSettings s;
  device::PortGetLineSettings(port.get(), s);
  s.baudRate = baud;
  s.binary = true;
  s.dataBits = 8;
  s.parity = 'N';
  s.stopBits = 1;
  s.xonXoffIn = s.xonXoffOut = false;
  if (!device::PortSetLineSettings(port.get(), s)) {
    std::fprintf(stderr, "tnvmon: cannot set %d baud on %s\n", baud, devicePath.c_str());
    device::PortClose(port);
    return 1;
  }
  // The handlers are installed only after the port is open and set up. Before that, Ctrl-C ends
  // the program in the default way.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  online::RecordMonitor monitor;
  long shown = 0;
  // A records value of 0 or less means no limit. Each pass waits at most 200 ms for data, so a set
  // g_stop is noticed soon even on a quiet line.
  while (!g_stop && (records <= 0 || shown < records)) {
    port->line->waitReadable(200);
    std::uint8_t buffer[256];
    int n = device::PortRead(port.get(), buffer, sizeof buffer);
    // A read error ends the watch but still closes the port, and the exit code stays 0.
    if (n < 0) break;
    monitor.feed(buffer, static_cast<size_t>(n));
    for (const auto& line : monitor.takeLines()) {
      // One read can complete several records. With --records 3, two lines already shown and two
      // new ones, only one more is printed; the other is dropped and the while condition ends the
      // loop.
      if (records > 0 && shown >= records) break;
      std::printf("%s\n", line.c_str());
      ++shown;
    }
    std::fflush(stdout);
  }
  device::PortClose(port);
  return 0;
}

// Accepts only a whole positive decimal. An empty string, trailing characters such as "12x", or a
// value of 0 or less exits with code 2.
long number(const char* s) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v <= 0) {
    std::fprintf(stderr, "tnvmon: not a positive number: %s\n", s);
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  std::string portPath, capture;
  int baud = 2400;
  long records = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tnvmon: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") portPath = value();
    else if (a == "--baud") baud = static_cast<int>(number(value()));
    else if (a == "--records") records = number(value());
    else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else if (capture.empty() && (a == "-" || a[0] != '-')) {
      capture = a;
    } else {
      usage();
      return 2;
    }
  }
  // Exactly one source is allowed: giving both a port and a capture, or neither, prints the usage
  // and returns 2.
  if (!portPath.empty() && capture.empty()) return monitorPort(portPath, baud, records);
  if (!capture.empty() && portPath.empty()) return monitorCapture(capture);
  usage();
  return 2;
}
