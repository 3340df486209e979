#include "data/field_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/oem_text.h"

namespace data {
namespace {

// Zeroes the 551 lengths or marks of a table, which every record parse does. memset of this size
// becomes "rep stos", whose start costs more than these 35 stores.
void zeroSlotBytes(std::uint8_t (&bytes)[kFieldSlots]) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int at = 0; at + 16 <= kFieldSlots; at += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + at), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + kFieldSlots - 16), zero);
#else
  std::memset(bytes, 0, sizeof bytes);
#endif
}

}  // namespace

FieldTable::FieldTable() {
  std::memset(text_, 0, sizeof text_);
  std::memset(length_, 0, sizeof length_);
  clearMarks();
}

void FieldTable::clear() {
  zeroSlotBytes(length_);
  lengthsUnknown_ = false;
  clearMarks();
}

void FieldTable::clearMarks() { zeroSlotBytes(marks); }

void FieldTable::setLong(int n, std::string_view value) {
  size_t length = value.size() < kMaxValueLength ? value.size() : kMaxValueLength;
  if (!inTable(value.data())) {
    const void* nul = std::memchr(value.data(), '\0', length);
    if (nul) length = static_cast<size_t>(static_cast<const char*>(nul) - value.data());
  }
  moveBytes(text_[n], value.data(), length);
  text_[n][length] = '\0';
  length_[n] = static_cast<std::uint8_t>(length);
}

void FieldTable::setFromOem(int n, std::string_view oem, bool printable) {
  if (!inRange(n)) return;
  // The converted value holds no NUL: control bytes become spaces.
  size_t length;
  if (printable) {
    // The conversion keeps these bytes: only its cut and its trailing minus apply (a call to
    // memcpy costs more here than a whole short value).
    length = oem.size() < kMaxValueLength ? oem.size() : kMaxValueLength;
    moveBytes(text_[n], oem.data(), length);
    if (oem.size() >= 2 && oem.size() <= kMaxValueLength && oem.back() == '-') text_[n][length - 1] = ' ';
  } else {
    length = oemValueToAnsi(oem, text_[n], kMaxValueLength);
  }
  text_[n][length] = '\0';
  length_[n] = static_cast<std::uint8_t>(length);
}

char* FieldTable::slots() {
  // A cleared slot keeps its old bytes until it is written; the library reads C strings.
  if (!lengthsUnknown_)
    for (int n = 0; n < kFieldSlots; ++n) text_[n][length_[n]] = '\0';
  lengthsUnknown_ = true;
  return &text_[0][0];
}

}  // namespace data
