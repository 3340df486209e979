// The field table: the record that was parsed last, as 551 slots (field 0 to 550) of 252 bytes
// (250 characters and terminator) with one mark byte per slot. The slots are one contiguous block
// because the device driver library receives the address of slot 0.
#pragma once
#include <cstdint>
#include <cstring>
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

// Every record parse clears the table, writes its fields and runs the producers over it (a few
// hundred reads and writes a record), so the table keeps the length of each slot's text: a read
// is a view without a search for the terminator, and a clear forgets the lengths instead of
// touching the slots.
struct FieldTable {
  std::uint8_t marks[kFieldSlots];

  FieldTable();

  // The text of field n; "" outside 0..550.
  std::string_view get(int n) const {
    if (!inRange(n)) return {};
    if (lengthsUnknown_) [[unlikely]]
      return std::string_view(text_[n], ::strnlen(text_[n], kSlotBytes - 1));
    const size_t length = length_[n];
    // A cleared slot still holds its old bytes: its empty text points at a terminated one.
    return length != 0 ? std::string_view(text_[n], length) : std::string_view(kNoText, 0);
  }
  // Field n becomes the value, cut to 250 characters and at a NUL byte. Ignored outside 0..550.
  // The value may be a view into the table, also into slot n itself.
  void set(int n, std::string_view value) {
    if (!inRange(n)) return;
    size_t length = value.size() < kMaxValueLength ? value.size() : kMaxValueLength;
    // A text of the table holds no NUL; only one from elsewhere is searched.
    if (length != 0 && !inTable(value.data())) length = lengthBeforeNul(value.data(), length);
    moveBytes(text_[n], value.data(), length);
    text_[n][length] = '\0';
    length_[n] = static_cast<std::uint8_t>(length);
  }
  // Field n becomes a value read from a data file (OEM bytes, converted to ANSI, cut to 250);
  // printable: the value holds only bytes 0x20..0x7E and TAB, which the conversion keeps.
  void setFromOem(int n, std::string_view oem, bool printable = false);
  bool isEmpty(int n) const { return get(n).empty(); }
  std::uint8_t mark(int n) const { return inRange(n) ? marks[n] : 0; }
  void setMark(int n, std::uint8_t m) {
    if (inRange(n)) marks[n] = m;
  }
  // Every slot without text and without marks.
  void clear();
  void clearMarks();
  // The address the device driver library receives: every slot holds its text as a C string there,
  // and whatever the library writes is read back by the terminators until the next clear.
  char* slots();

  static bool inRange(int n) { return n >= 0 && n < kFieldSlots; }

 private:
  static constexpr char kNoText[1] = {};

  // The bytes before the first NUL among n; a short text is looked at without a call to memchr.
  static size_t lengthBeforeNul(const char* p, size_t n) {
    if (n > 32) {
      const void* nul = std::memchr(p, '\0', n);
      return nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : n;
    }
    for (size_t i = 0; i < n; ++i)
      if (p[i] == '\0') return i;
    return n;
  }
  bool inTable(const char* p) const {
    const auto at = reinterpret_cast<std::uintptr_t>(p), first = reinterpret_cast<std::uintptr_t>(&text_[0][0]);
    return at - first < sizeof text_;
  }
  // memmove without a call for the short texts that most fields hold (a call costs more than the
  // copy of such a text): every byte is loaded before any is stored, so the source may overlap the
  // destination.
  static void moveBytes(char* to, const char* from, size_t n) {
    if (n > 32) {
      std::memmove(to, from, n);
    } else if (n > 16) {
      moveHeadAndTail<16>(to, from, n);
    } else if (n >= 8) {
      moveHeadAndTail<8>(to, from, n);
    } else if (n >= 4) {
      moveHeadAndTail<4>(to, from, n);
    } else if (n != 0) {
      const char first = from[0], middle = from[n / 2], last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
  }
  // n bytes (k to 2k) as their first and their last k, which overlap in the middle.
  template <size_t k>
  static void moveHeadAndTail(char* to, const char* from, size_t n) {
    struct Chunk {
      char bytes[k];
    } head, tail;
    std::memcpy(&head, from, k);
    std::memcpy(&tail, from + n - k, k);
    std::memcpy(to, &head, k);
    std::memcpy(to + n - k, &tail, k);
  }

  char text_[kFieldSlots][kSlotBytes];
  std::uint8_t length_[kFieldSlots];  // of each slot's text, unless lengthsUnknown_
  bool lengthsUnknown_ = false;       // the library had the slots' address since the last clear
};

}  // namespace data
