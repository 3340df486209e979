#include "data/field_table.h"

#include "data/oem_text.h"

namespace data {

FieldTable::FieldTable() {
  std::memset(text_, 0, sizeof text_);
  std::memset(length_, 0, sizeof length_);
  clearMarks();
}

void FieldTable::setFromOem(int n, std::string_view oem) {
  if (!inRange(n)) return;
  // The converted value holds no NUL: control bytes become spaces.
  size_t length = oemValueToAnsi(oem, text_[n], kMaxValueLength);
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
