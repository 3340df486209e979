// Recognising the records of the on-line testers in the received bytes. Four patterns, tried in
// this order at every start position:
//   kind 0 (11 bytes): a radio/IR text record "A", a two-character address, 4 decimal digits,
//                      a hex digit (the type), a nibble character, CR, LF;
//   kind 1 (33 bytes): "RZT" or "RZt", 29 bytes, checksum       (older RZT firmware)
//   kind 2 (41 bytes): "Rzt", 37 bytes, checksum                (RZT)
//   kind 3 (49 bytes): "RZh", 45 bytes, checksum                (RZTH)
// The checksum byte is the sum modulo 256 of every byte of the record before it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace online {

enum RecordKind : int { kKindNone = -1, kKindText = 0, kKindRztOld = 1, kKindRzt = 2, kKindRzth = 3 };

inline constexpr int kTextRecordLength = 11;
inline constexpr int kRztOldRecordLength = 33;
inline constexpr int kRztRecordLength = 41;
inline constexpr int kRzthRecordLength = 49;

// Finds the first record that starts anywhere in bytes[0..length) and ends exactly at its end.
// Copies the record to *out and returns its kind, or kKindNone.
int MatchRecord(const std::uint8_t* bytes, size_t length, std::string* out);
inline int MatchRecord(const std::string& bytes, std::string* out) {
  return MatchRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
}

// The checksum byte that ends a binary record of these bytes.
std::uint8_t recordChecksum(const std::uint8_t* bytes, size_t length);

}  // namespace online
