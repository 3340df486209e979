// "--help" and "--version", as every Linux program answers them: printed on standard output
// before anything starts (no settings, no log, no window, no instance guard).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's version, "10.0".
const char* ProgramVersion();

// The text to print when the arguments are exactly "--help" or "--version"; nothing otherwise,
// so the system's own options ("-h" is the hidden start) keep their meaning.
std::optional<std::string> InformationRequestText(const std::vector<std::string>& args);

}  // namespace app
