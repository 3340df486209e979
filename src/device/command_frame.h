// The command frame of the KALORIN testers: the command text, "$", two upper-case hexadecimal
// digits and CR. The digits are the low byte of the sum of the text's bytes plus the "$" (0x24).
#pragma once
#include <string>

namespace device {

std::string commandChecksum(const std::string& text);  // "4F"
std::string commandFrame(const std::string& text);     // "IDN0?$4F\r"

}  // namespace device
