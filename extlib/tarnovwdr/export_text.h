// The testers write their texts in their own OEM character set: code page 850, except that 0x80
// is the euro sign, 0xB0/0xB1/0xB2 are À/È/Ç and 0xEA is the Ohm sign Ω. Data files keep these
// bytes; the XML exports carry the same texts as UTF-8. Every byte has one character, so a text
// goes to UTF-8 and back unchanged.
#pragma once
#include <string>
#include <string_view>

namespace drv {

std::string testerTextToUtf8(std::string_view oem);
// Characters without a byte in the tester's set become '?'; invalid UTF-8 bytes too.
std::string utf8ToTesterText(std::string_view utf8);

}  // namespace drv
