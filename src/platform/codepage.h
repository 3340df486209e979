// Windows-1252 ("ANSI") bytes, the text of field values, templates and reports, converted to and
// from UTF-8 where text meets the user or becomes a file name.
#pragma once
#include <string>

namespace platform {

std::string ansiToUtf8(const std::string& ansi);
// The UTF-8 bytes of a code point (up to U+10FFFF) appended to out.
void appendUtf8(std::string& out, char32_t codePoint);
// Characters without a Windows-1252 byte become '?'. Invalid UTF-8 bytes are taken as Latin-1.
std::string utf8ToAnsi(const std::string& utf8);

}  // namespace platform
