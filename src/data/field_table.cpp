#include "data/field_table.h"

#include <cstring>

#include "data/oem_text.h"

namespace data {

FieldTable::FieldTable() {
  std::memset(text, 0, sizeof text);
  clearMarks();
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
}

void FieldTable::setFromOem(int n, std::string_view oem) {
  if (!inRange(n)) return;
  size_t len = oemValueToAnsi(oem, text[n], kMaxValueLength);
  text[n][len] = '\0';
}

void FieldTable::clear() {
  // Only the first byte of a slot matters to its readers; clearing 551 bytes instead of 139 KB
  // keeps parsing cheap over 100000 records.
  for (auto& slot : text) slot[0] = '\0';
  clearMarks();
}

void FieldTable::clearMarks() { std::memset(marks, 0, sizeof marks); }

}  // namespace data
