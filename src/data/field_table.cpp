#include "data/field_table.h"

#include <bit>
#include <cstring>

#include "data/oem_text.h"

namespace data {

FieldTable::FieldTable() {
  std::memset(text, 0, sizeof text);
  clearMarks();
  allWritten_ = false;
}

std::string_view FieldTable::get(int n) const {
  if (!inRange(n)) return {};
  return std::string_view(text[n], ::strnlen(text[n], kSlotBytes - 1));
}

void FieldTable::set(int n, std::string_view value) {
  if (!inRange(n)) return;
  size_t len = value.size() < kMaxValueLength ? value.size() : kMaxValueLength;
  std::memmove(text[n], value.data(), len);  // the value may be a view into this very slot
  text[n][len] = '\0';
  noteWritten(n);
}

void FieldTable::setFromOem(int n, std::string_view oem) {
  if (!inRange(n)) return;
  size_t len = oemValueToAnsi(oem, text[n], kMaxValueLength);
  text[n][len] = '\0';
  noteWritten(n);
}

void FieldTable::clear() {
  // Only the first byte of a slot matters to its readers, and only written slots can hold text.
  if (allWritten_) {
    for (auto& slot : text) slot[0] = '\0';
    allWritten_ = false;
  } else {
    for (int w = 0; w < kWords; ++w)
      for (std::uint64_t bits = written_[w]; bits != 0; bits &= bits - 1)
        text[w * 64 + std::countr_zero(bits)][0] = '\0';
  }
  std::memset(written_, 0, sizeof written_);
  clearMarks();
}

void FieldTable::clearMarks() { std::memset(marks, 0, sizeof marks); }

}  // namespace data
