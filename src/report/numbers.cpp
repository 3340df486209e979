#include "report/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace report {

size_t readDouble(std::string_view text, double* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars takes no sign of its own beyond '-', and nothing that is not a plain decimal number.
  if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0;
  // Whole numbers of up to 15 digits are exact as doubles: read here, they are what from_chars
  // reads, at a fraction of its cost (a list adds up a number from nearly every value it fills).
  size_t digitsEnd = i;
  std::uint64_t whole = 0;
  while (digitsEnd < text.size() && digitsEnd - i < 16 && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
    whole = whole * 10 + static_cast<std::uint64_t>(text[digitsEnd++] - '0');
  if (digitsEnd > i && digitsEnd - i <= 15) {
    const char next = digitsEnd < text.size() ? text[digitsEnd] : ' ';
    if (next != '.' && next != 'e' && next != 'E' && !(next >= '0' && next <= '9')) {
      const double v = static_cast<double>(whole);
      *value = negative ? -v : v;
      return digitsEnd;
    }
  }
  double v = 0;
  auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
  if (end == text.data() + i) return 0;
  if (ec == std::errc::result_out_of_range) v = HUGE_VAL;
  *value = negative ? -v : v;
  return static_cast<size_t>(end - text.data());
}

double leadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  double v = 0;
  return readDouble(text.substr(i), &v) ? v : 0.0;
}

std::string formatFixed(double value, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "#";
  return std::string(buf, end);
}

}  // namespace report
