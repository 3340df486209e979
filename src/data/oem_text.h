// Field values in the data files are in the OEM (DOS) character set of the testers; the program
// works with Windows-1252 ("ANSI") bytes. The conversion keeps a few fixed results that the testers
// rely on (the euro sign at 0x80, their own codes for À, È and Ç), and the writing direction is
// the mirror of the reading one, so a value written back reads as it was.
#pragma once
#include <string>
#include <string_view>

namespace data {

// A value as read from a data file, in ANSI: Ohm signs (0xEA, 0xA9) become "Ohm", a trailing
// minus of a value of two or more characters becomes a space, the OEM bytes are converted, and
// control bytes (and 0x7F..0x9F except 0x80, 0x91, 0x92) become spaces. Not cut.
std::string oemValueToAnsi(std::string_view oem);
// The same written into out (at most capacity bytes, the rest of a longer value is cut off);
// returns the length written.
size_t oemValueToAnsi(std::string_view oem, char* out, size_t capacity);

// One byte of OEM converted to ANSI (the table of the value conversion, without the Ohm rule).
unsigned char oemByteToAnsi(unsigned char c);
// One byte of ANSI converted to OEM (the mirror table).
unsigned char ansiByteToOem(unsigned char c);

// A whole text from ANSI to OEM, byte by byte with the mirror table.
std::string ansiToOem(std::string_view ansi);

}  // namespace data
