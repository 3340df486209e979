// The field table: the record that was parsed last, as 551 slots (field 0 to 550) of 252 bytes
// (250 characters and terminator) with one mark byte per slot. The slots are one contiguous block
// because the device driver library receives the address of slot 0.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    if (value.size() <= 32) setShort(n, value);
    else setLong(n, value);
  }
  // Field `to` becomes the text of field `from` (both 0..550), as set(to, get(from)) does, without
  // looking for a NUL in a text of the table.
  void copy(int to, int from) {
    if (!inRange(to) || !inRange(from)) {
      set(to, get(from));
      return;
    }
    const std::string_view text = get(from);
    moveSlotStart(text_[to], text_[from], text.size());
    text_[to][text.size()] = '\0';
    length_[to] = static_cast<std::uint8_t>(text.size());
  }
  // Field n becomes a value read from a data file (OEM bytes, converted to ANSI, cut to 250);
  // printable: the value holds only bytes 0x20..0x7E and TAB, which the conversion keeps.
  void setFromOem(int n, std::string_view oem, bool printable = false);
  // The same where `readable` bytes from the value's start may be read (the rest of its line): a
  // short printable value, as most are, moves as the 32 bytes from its start, without a call.
  void setFromOem(int n, std::string_view oem, bool printable, size_t readable) {
    if (printable && oem.size() <= 32 && readable >= 32 && inRange(n)) {
      moveChunk<32>(text_[n], oem.data());
      const size_t length = oem.size();
      if (length >= 2 && oem.back() == '-') text_[n][length - 1] = ' ';  // the conversion's trailing minus
      text_[n][length] = '\0';
      length_[n] = static_cast<std::uint8_t>(length);
      return;
    }
    setFromOem(n, oem, printable);
  }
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

  // A text of at most 32 bytes, without a call (a call, and the registers it makes the caller
  // save, cost more than the copy of such a text). A text of the table holds no NUL; one from
  // elsewhere is cut at its first NUL, looked for in the bytes as they are moved.
  void setShort(int n, std::string_view value) {
    size_t length = value.size();
    if (length != 0 && !inTable(value.data())) length = moveShortToNul(text_[n], value.data(), length);
    else moveShort(text_[n], value.data(), length);
    text_[n][length] = '\0';
    length_[n] = static_cast<std::uint8_t>(length);
  }
  // A longer text, cut to 250 characters and at a NUL byte.
  void setLong(int n, std::string_view value);

  // moveShort of n bytes (1 to 32) that also returns the number before the first NUL among them
  // (n when there is none), found in the words just loaded.
  static size_t moveShortToNul(char* to, const char* from, size_t n) {
    // The lowest byte marked is the first NUL of a word (a borrow only marks bytes above one).
    auto nulMarks = [](std::uint64_t v) { return (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL; };
#if defined(__SSE2__)
    if (n > 16) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), tail);
      const __m128i zero = _mm_setzero_si128();
      const std::uint64_t nuls =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, zero))) |
          static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(tail, zero)))) << (n - 16) |
          std::uint64_t{1} << n;
      return static_cast<size_t>(__builtin_ctzll(nuls));
    }
#endif
    if (n >= 8 && n <= 16 && std::endian::native == std::endian::little) {
      std::uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
      if (const std::uint64_t nul = nulMarks(head)) return static_cast<size_t>(__builtin_ctzll(nul) >> 3);
      if (const std::uint64_t nul = nulMarks(tail)) return n - 8 + static_cast<size_t>(__builtin_ctzll(nul) >> 3);
      return n;
    }
    moveShort(to, from, n);
    for (size_t i = 0; i < n; ++i)
      if (from[i] == '\0') return i;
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
    if (n > 32) std::memmove(to, from, n);
    else moveShort(to, from, n);
  }
  static void moveShort(char* to, const char* from, size_t n) {
    if (n > 16) {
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
  // n bytes (at most 250) from the start of a slot to the start of a slot (also the same one). A
  // short text moves as the 32 bytes at the slot's start: a slot has room for them, so the bytes
  // past the text that go along stay inside both slots, behind the text's terminator.
  static void moveSlotStart(char* to, const char* from, size_t n) {
    if (n <= 32) moveChunk<32>(to, from);
    else std::memmove(to, from, n);
  }
  // k bytes, all loaded before any is stored. Sixteen-byte pieces go through vector registers:
  // a struct of k bytes made GCC store each chunk on the stack as well, a dead store on every
  // field of every record parse.
  template <size_t k>
  static void moveChunk(char* to, const char* from) {
#if defined(__SSE2__)
    if constexpr (k == 16 || k == 32) {
      const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      if constexpr (k == 32) {
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), second);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
      return;
    }
#endif
    struct Chunk {
      char bytes[k];
    } chunk;
    std::memcpy(&chunk, from, k);
    std::memcpy(to, &chunk, k);
  }
  // n bytes (k to 2k) as their first and their last k, which overlap in the middle.
  template <size_t k>
  static void moveHeadAndTail(char* to, const char* from, size_t n) {
#if defined(__SSE2__)
    if constexpr (k == 16) {
      const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), tail);
      return;
    }
#endif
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
