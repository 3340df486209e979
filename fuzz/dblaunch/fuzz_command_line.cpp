// Any bytes as a desktop entry's Exec line and as a registered open command: the conversion, the
// splitting and the front-end substitution end with a result, and quoting round-trips.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dblaunch/database_command.h"
#include "platform/doc_classes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string line = platform::execToCommandLine(text);
  platform::splitCommandLine(line);
  platform::splitCommandLine(dblaunch::BuildCommandLine(text, "/home/anna/Meine Daten/TARNOVACC.MDE"));
  // Every argument comes back as it was quoted.
  if (text.find('\0') == std::string::npos) {
    auto args = platform::splitCommandLine("x " + platform::quoteArgument(text));
    if (args.size() != 2 || args[1] != text) std::abort();
  }
  return 0;
}
