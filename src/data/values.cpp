/*
 * Turns field texts into numbers and date day counts without depending on the locale. readNumber
 * and readNumberOf strip one leading comparison sign and pass the rest to readWithoutSign, which
 * turns commas into points, counts decimals, reads the leading number and applies a unit prefix.
 * dateOrNumber tries dateDayCount first and falls back to readNumberOf, so dates and plain numbers
 * share one sort scale.
 */
#include "data/values.h"

#include <charconv>
#include <cmath>

namespace data {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A floating-point number at the start of s, read as "%lf" reads it (leading white space, a sign,
// then digits with a point and an exponent), independent of the locale the program runs in.
std::optional<double> leadingDouble(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // from_chars takes no '+' and no second sign; hex and "inf"/"nan" are refused below anyway.
  if (i >= s.size() || !(isDigit(s[i]) || s[i] == '.')) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) return std::nullopt;
  if (res.ec != std::errc()) return std::nullopt;
  return negative ? -v : v;
}

// sscanf("%d") of one part of a date: white space, an optional sign, digits.
bool scanInt(std::string_view s, size_t& i, long& out) {
  while (i < s.size() && isSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i >= s.size() || !isDigit(s[i])) return false;
  long v = 0;
  while (i < s.size() && isDigit(s[i])) {
    // Accumulation stops growing once the value reaches 100000000, so a long digit run cannot
    // overflow a long; the extra digits are still consumed.
    if (v < 100000000) v = v * 10 + (s[i] - '0');
    ++i;
  }
  out = negative ? -v : v;
  return true;
}

bool isComparison(char c) { return c == '<' || c == '>'; }

// The reading after the first "<" or ">" is gone.
NumericValue readWithoutSign(std::string_view text) {
  std::string rest(text.substr(0, 49));
  size_t start = 0;
  if (!rest.empty() && isComparison(rest[0])) start = 1;
  for (char& c : rest)
    if (c == ',') c = '.';

  NumericValue result;
  size_t point = rest.find('.', start);
  if (point != std::string::npos)
    for (size_t i = point + 1; i < rest.size() && isDigit(rest[i]); ++i) ++result.decimals;

  std::string_view body = std::string_view(rest).substr(start);
  auto v = leadingDouble(body);
  // A missing, non-finite or over-1e10 number gives kNoValue, with the decimals already counted
  // and step 0.
  if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e10) {
    result.value = kNoValue;
    return result;
  }
  double value = *v;
  size_t i = 0;
  while (i < body.size() && isSpace(body[i])) ++i;
  while (i < body.size() && (isDigit(body[i]) || body[i] == '-' || body[i] == '.')) ++i;
  while (i < body.size() && body[i] == ' ') ++i;
  if (i < body.size()) {
    switch (body[i]) {
      case 'm': value *= 0.001, result.step = -1; break;
      case 'k': value *= 1000.0, result.step = 1; break;
      case 'M': value *= 1e6, result.step = 2; break;
      case 'G': value *= 1e9, result.step = 3; break;
      default: break;
    }
  }
  // Example: readNumber on "<12,5 k" drops the sign, the comma becomes a point, one decimal is
  // counted, 12.5 is read, the scan lands on k, and the result is 12500 with step 1.
  result.value = value;
  return result;
}

}  // namespace

NumericValue readNumber(std::string& text) {
  if (!text.empty() && isComparison(text[0])) text.erase(0, 1);
  return readWithoutSign(text);
}

NumericValue readNumberOf(std::string_view text) {
  if (!text.empty() && isComparison(text[0])) text.remove_prefix(1);
  return readWithoutSign(text);
}

std::optional<double> dateDayCount(std::string_view text) {
  long day = 0, month = 0, year = 0;
  size_t i = 0;
  if (!scanInt(text, i, day) || i >= text.size() || text[i++] != '.') return std::nullopt;
  if (!scanInt(text, i, month) || i >= text.size() || text[i++] != '.') return std::nullopt;
  if (!scanInt(text, i, year)) return std::nullopt;
  if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
  long counted;
  // Years 0..20 count as 100..120 so they sort after 90..99, and 1990..2020 are taken as written.
  // Example: "5.3.99" gives 99*366 + 3*31 + 5 = 36332.
  if (year >= 0 && year <= 20) counted = year + 100;
  else if ((year >= 90 && year <= 99) || (year >= 1990 && year <= 2020)) counted = year;
  else return std::nullopt;
  return static_cast<double>(counted * 366 + month * 31 + day);
}

double dateOrNumber(std::string_view text) {
  if (auto d = dateDayCount(text)) return *d;
  std::string s(text);
  if (size_t p = s.find(':'); p != std::string::npos) s[p] = '.';
  if (size_t p = s.find(','); p != std::string::npos) s[p] = '.';
  return readNumberOf(s).value;
}

}  // namespace data
