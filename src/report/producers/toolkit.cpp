/*
 * Implements the number and text helpers declared in toolkit.h, which the field producers use on
 * short field texts. leadingNumber is the one place a number is read: it takes the sign and
 * leading blanks itself and uses from_chars for the rest, so the locale never matters. plainNumber
 * and measuredValue first turn commas into points in a copy. isTrue, less, sameNumber, divide and
 * Fields::limitCheck are all built on those two readers.
 */
#include "report/producers/toolkit.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace report::producers {
namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> leadingNumber(std::string_view s, size_t* used) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  // The sign is taken here and not by from_chars, which would refuse a "+". A second sign then
  // fails the check below.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A digit or point must follow, so words such as "inf" or "nan" read as no number.
  if (i >= s.size() || !(isDigit(s[i]) || s[i] == '.')) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
  if (res.ec != std::errc()) return std::nullopt;
  // used counts from the start of s, blanks and sign included: " -2.5V" gives -2.5 with used 5.
  if (used) *used = static_cast<size_t>(res.ptr - s.data());
  return negative ? -v : v;
}

namespace {

// The text with its commas as points, written into `into` (room for text.size() bytes).
std::string_view commasAsPoints(std::string_view text, char* into) {
  for (size_t i = 0; i < text.size(); ++i) into[i] = text[i] == ',' ? '.' : text[i];
  return std::string_view(into, text.size());
}

// A number read with comma as point, as the quotient and the number comparison read it. The
// producers ask this of short field texts many times a record: a text without a comma is read in
// place, one with a comma from a copy on the stack (a longer one than a field from the heap).
std::optional<double> plainNumber(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return leadingNumber(text);
  // Texts up to one slot's size are copied onto the stack; only longer ones need a heap buffer.
  char onStack[data::kSlotBytes];
  std::string onHeap;
  if (text.size() > sizeof onStack) onHeap.resize(text.size());
  return leadingNumber(commasAsPoints(text, onHeap.empty() ? onStack : onHeap.data()));
}

}  // namespace

std::string_view truthText(bool condition) { return condition ? "1" : "0"; }

bool isTrue(std::string_view text) {
  const std::string_view t = trimmedView(text);
  if (t.empty()) return false;
  // A single digit is judged without parsing: "0" is false, any other digit is true.
  if (t.size() == 1 && isDigit(t[0])) return t[0] != '0';  // the truth texts themselves
  auto v = plainNumber(t);
  // Text that is not a number counts as true: "x" is true, while "0,0" reads as 0 and is false.
  return !(v && *v == 0.0);
}

std::string_view trimmedView(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string trim(std::string_view text) { return std::string(trimmedView(text)); }

std::string numberPart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::string out;
  while (i < text.size() && (isDigit(text[i]) || text[i] == '-' || text[i] == '.' || text[i] == '>' || text[i] == '<'))
    out.push_back(text[i++]);
  size_t afterNumber = i;
  while (i < text.size() && text[i] == ' ') ++i;
  if (!out.empty() && i < text.size() &&
      (text[i] == 'm' || text[i] == 'k' || text[i] == 'M' || text[i] == 'G')) {
    // The space before the prefix is kept only if the text had one: "12.3mOhm" gives "12.3m".
    if (i > afterNumber) out.push_back(' ');
    out.push_back(text[i]);
  }
  return out;
}

std::string_view charAt(std::string_view text, size_t i) {
  if (i < 1 || i > text.size()) return {};
  return text.substr(i - 1, 1);
}

std::optional<double> measuredValue(std::string_view text, bool nudge) {
  // The cut to 49 characters comes before trimming, so the text always fits the 49-byte copy
  // below.
  std::string_view t = trimmedView(text.substr(0, 49));
  char sign = 0;
  if (!t.empty() && (t[0] == '>' || t[0] == '<')) {
    sign = t[0];
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  char copy[49];
  const std::string_view number = commasAsPoints(t, copy);
  size_t used = 0;
  auto v = leadingNumber(number, &used);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  double value = *v;
  size_t i = used;
  while (i < number.size() && isBlank(number[i])) ++i;
  if (i < number.size()) {
    switch (number[i]) {
      case 'n': value *= 1e-9; break;
      case 'm': value *= 1e-3; break;
      case 'k': value *= 1e3; break;
      case 'M': value *= 1e6; break;
      case 'G': value *= 1e9; break;
      default: break;
    }
  }
  if (nudge && sign == '>') value += 1e-9;
  if (nudge && sign == '<') value -= 1e-9;
  return value;
}

bool isNumber(std::string_view text) { return measuredValue(text).has_value(); }

bool less(std::string_view a, std::string_view b) {
  auto x = measuredValue(a), y = measuredValue(b);
  return x && y && *x < *y;
}

bool sameNumber(std::string_view a, std::string_view b) {
  auto x = plainNumber(a), y = plainNumber(b);
  return x && y && *x == *y;
}

std::string divide(std::string_view a, std::string_view b, int precision) {
  auto x = plainNumber(a), y = plainNumber(b);
  if (!x || !y) return "Err";
  double q = *x / *y;
  // x/0 gives an infinity and 0/0 gives NaN; both end as "Err".
  if (!std::isfinite(q)) return "Err";  // division by zero and the like
  char buf[400];
  if (precision >= 0 && precision <= 5) {
    std::snprintf(buf, sizeof buf, "%.*f", precision, q);
    return buf;
  }
  // Outside precisions 0..5, six decimals are used, with an exponent from 1e8 upward. Trailing
  // zeros are then stripped: 7/4 gives "1.75".
  if (std::fabs(q) >= 1e8) {
    std::snprintf(buf, sizeof buf, "%.*e", 6, q);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.*f", 6, q);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

void Fields::limitCheck(int v, int l, int r, LimitKind kind) {
  const auto value = measuredValue(view(v));
  // The value is read with its nudge but the limit without, and the limit is not read when there
  // is no value.
  const auto limit = value ? measuredValue(view(l), false) : std::nullopt;  // no value: the limit does not matter
  if (!value || !limit) {
    clear(r);
    return;
  }
  // The tolerance is 0.00001. For a Maximum, 20.000005 against 20 passes. For a Minimum, the value
  // must reach the limit plus the tolerance.
  if (kind == LimitKind::Maximum) failedWhen(r, !(*value <= *limit + 0.00001));
  else failedWhen(r, *value < *limit + 0.00001);
}

}  // namespace report::producers
