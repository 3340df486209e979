// Any bytes as the list of installed files that uninst reads: every path it takes stays below the
// program directory, and what it takes is written and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "setup/installed_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto files = setup::InstalledFiles::Parse(bytes);
  for (const auto& f : files) {
    if (f.path.empty() || f.path.front() == '/') std::abort();
    for (std::size_t start = 0;;) {
      std::size_t slash = f.path.find('/', start);
      std::string part = f.path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (part.empty() || part == "." || part == "..") std::abort();
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
  }
  if (setup::InstalledFiles::Parse(setup::InstalledFiles::Format(files)) != files) std::abort();
  return 0;
}
