// The field table: the record that was parsed last, as 551 slots (field 0 to 550) of 252 bytes
// (250 characters and terminator) with one mark byte per slot. The slots are one contiguous block
// because the device driver library receives the address of slot 0.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

inline constexpr int kFieldSlots = 551;    // fields 0..550
inline constexpr int kMaxFieldNumber = 550;
inline constexpr int kSlotBytes = 252;
inline constexpr size_t kMaxValueLength = 250;

// Mark bits of a slot.
inline constexpr std::uint8_t kMarkFromBatchFile = 0x01;  // read from the file in a batch job, field >= 500
inline constexpr std::uint8_t kMarkValueTest = 0x02;      // marked by the value test

struct FieldTable {
  char text[kFieldSlots][kSlotBytes];
  std::uint8_t marks[kFieldSlots];

  FieldTable();

  // The text of field n; "" outside 0..550.
  std::string_view get(int n) const;
  // Field n becomes the value, cut to 250 characters. Ignored outside 0..550. The value may be a
  // view into the table, also into slot n itself.
  void set(int n, std::string_view value);
  // Field n becomes a value read from a data file (OEM bytes, converted to ANSI, cut to 250).
  void setFromOem(int n, std::string_view oem);
  bool isEmpty(int n) const { return get(n).empty(); }
  std::uint8_t mark(int n) const { return inRange(n) ? marks[n] : 0; }
  void setMark(int n, std::uint8_t m) {
    if (inRange(n)) marks[n] = m;
  }
  // Every slot without text and without marks.
  void clear();
  void clearMarks();
  // The address the device driver library receives; what it writes there is cleared too.
  char* slots() {
    allWritten_ = true;
    return &text[0][0];
  }

  static bool inRange(int n) { return n >= 0 && n < kFieldSlots; }

 private:
  // The slots written since the last clear, so that a clear touches those and not all 551 (one
  // cache line each) for every parsed record.
  static constexpr int kWords = (kFieldSlots + 63) / 64;
  void noteWritten(int n) { written_[n >> 6] |= std::uint64_t{1} << (n & 63); }
  std::uint64_t written_[kWords] = {};
  bool allWritten_ = true;
};

}  // namespace data
