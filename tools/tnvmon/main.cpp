// tnvmon: shows what a LUXATOR 5 receiver or an RZT/RZTH plug-in tester sends, one line per
// recognised record (kind, header and version, serial, measurement type, the values with their
// units, the flags). Bytes that belong to no record, and records with a wrong checksum, are not
// shown.
//
//   tnvmon CAPTURE      reads a capture file of the raw bytes ("-" for standard input)
#include <cstdio>
#include <cstring>
#include <string>

#include "online/record_monitor.h"
#include "platform/files.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: tnvmon CAPTURE\n"
               "  prints every record of the on-line testers found in the raw bytes of CAPTURE\n"
               "  (\"-\" reads standard input)\n");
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
  for (const auto& line : monitor.takeLines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    usage();
    return argc == 2 ? 0 : 2;
  }
  return monitorCapture(argv[1]);
}
