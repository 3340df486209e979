// The KALORIN C sends its memory as an image of at most 28160 bytes: a table of record pointers
// (the tester's address 0x8D00 is offset 0), then the stored records with name, date, time and
// items of 15 kinds whose values follow a unit table. This decodes an image into the "VDE0101"
// data file, reading only inside the bytes that were transferred.
#pragma once
#include <cstdint>
#include <string>

namespace readerc {

inline constexpr int kModelCImageSize = 28160;  // 0x6E00
inline constexpr const char* kModelCDataType = "VDE0101";
inline constexpr const char* kModelCDataVersion = "3.01";
inline constexpr long kMaxDataRecordsC = 100000;  // as many as the loader keeps

// The unit of value position n of an item kind 1..15; nullptr past the last position. "@" marks a
// nominal current, "#" three raw characters.
const char* unitOf(int kind, int n);
int valueCountOf(int kind);

// Four significant digits with an SI prefix: 0.0123 gives "12.3 m", 230 "230 ", 1234567
// "1.235 M", 0.00003 "0.03 m", 2e-7 "200 n"; beyond the prefixes an exponent "E3" goes before the
// prefix.
std::string FormatEngineering(double value);

// The text of one stored value (three bytes) in a unit.
std::string valueText(std::uint8_t a, std::uint8_t b, std::uint8_t d, const char* unit);

// Decodes the transferred bytes into the data file. 1 written; 0 no record stored (no file);
// -3 a record pointer outside the transfer or the data file not writable.
int DecodeModelCImage(const std::string& transfer, const std::string& dataFile);
// The same into memory (for tests and the fuzzer): the file bytes, "" when nothing was stored.
int DecodeModelCImageToBytes(const std::string& transfer, std::string& fileBytes);

}  // namespace readerc
