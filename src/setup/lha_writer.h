// Writes LHA archives with level-1 headers: what the installation kit is packed with, and what the
// tests build their archives from (including deliberately damaged ones through RawMember).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// A member exactly as it goes into the archive, every field under the caller's control.
struct RawMember {
  std::string method = "-lh0-";  // 5 characters
  std::string name;              // stored name, '\\' between folders
  std::string payload;           // the compressed data as stored
  std::uint32_t originalSize = 0;
  std::uint16_t crc = 0;
  std::uint32_t dosTime = 0;
  std::uint8_t attribute = 0x20;
  std::uint8_t level = 1;
  std::uint8_t os = 'U';
  // Extended headers, each its type byte followed by its data; the size fields are added.
  std::vector<std::string> extendedHeaders;
};

// Appends the header bytes and the payload. False when the name does not fit a level-1 header.
bool appendRawMember(std::string& archive, const RawMember& m);
// The end marker: a header size of 0.
void appendEndMarker(std::string& archive);

// A file to pack.
struct PackedFile {
  std::string name;   // stored name, '\\' between folders
  std::string data;   // contents
  std::uint32_t dosTime = 0;
  std::uint16_t unixMode = 0;  // permissions for the extended header 0x50; 0 writes none
};

// Appends a member compressed with "-lh5-", or stored ("-lh0-") when compressing gains nothing
// or compress is false.
bool appendFile(std::string& archive, const PackedFile& f, bool compress = true);

// MS-DOS date and time of a time stamp in local time (1980-01-01 at the earliest).
std::uint32_t dosTimeOf(long long unixSeconds);

}  // namespace setup
