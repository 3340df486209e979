/*
 * Keeps the record under test as one string per field number and copies it to and from a data
 * field table. Out-of-range field numbers read as empty and are never written. readLeadingNumber,
 * format and ansi are the text helpers the on-line code uses around it.
 */
#include "online/test_record.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "data/field_table.h"
#include "platform/codepage.h"

namespace online {

namespace {
const std::string kEmpty;
}

const std::string& TestRecord::get(int field) const {
  if (field < 0 || field >= kFieldCount) return kEmpty;
  return fields_[static_cast<size_t>(field)];
}

bool TestRecord::set(int field, std::string_view text) {
  if (field < 0 || field >= kFieldCount) return false;
  if (text.size() > kMaxLength) text = text.substr(0, kMaxLength);
  std::string& slot = fields_[static_cast<size_t>(field)];
  // Returns whether the field changed, so an identical value, even after truncation, reports
  // false.
  if (slot == text) return false;
  slot.assign(text);
  return true;
}

void TestRecord::clearAll() {
  for (auto& f : fields_) f.clear();
}

std::optional<double> TestRecord::number(int field) const { return readLeadingNumber(get(field)); }

void TestRecord::copyFrom(const data::FieldTable& table) {
  for (int f = 0; f < kFieldCount; ++f) set(f, table.get(f));
}

void TestRecord::copyTo(data::FieldTable& table) const {
  for (int f = 0; f < kFieldCount; ++f) table.set(f, get(f));
}

std::optional<double> readLeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string run;
  // Takes at most 19 characters of digits, minus signs, points and commas, with commas read as
  // points: " 1,5 kOhm" gives 1.5, while "-" alone gives nullopt because strtod reads nothing.
  while (i < text.size() && run.size() < 19) {
    char c = text[i];
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') run += c;
    else if (c == ',') run += '.';
    else break;
    ++i;
  }
  if (run.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(run.c_str(), &end);
  if (end == run.c_str()) return std::nullopt;
  return v;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures, and it runs on a copy because it consumes the va_list. Resizing
  // to n + 1 leaves room for the terminator. A formatting error or empty output gives an empty
  // string.
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

std::string ansi(std::string_view utf8) { return platform::utf8ToAnsi(std::string(utf8)); }

}  // namespace online
