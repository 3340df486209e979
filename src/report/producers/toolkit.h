// The tools every field producer is written with: reading and writing the fields 1..500 of the
// record in the field table, the truth texts "1" and "0", number parts, measured values with their
// "<" and ">" nudges, hexadecimal flag bytes, quotients and the limit check.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/field_table.h"

namespace report::producers {

// Producers read and write the slots 1..500; others read as empty text and are never written.
inline constexpr int kFirstProducerField = 1;
inline constexpr int kLastProducerField = 500;

// Result texts that producers write.
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kFailed = "F";
inline constexpr std::string_view kNotTested = "-";
inline constexpr std::string_view kCrossed = "x";
inline constexpr std::string_view kOne = "1";
inline constexpr std::string_view kFulfilled = "erf\xfcllt";             // "erfüllt"
inline constexpr std::string_view kNotFulfilled = "erf\xfcllt nicht";    // "erfüllt nicht"

// Truth texts: "1" for true, "0" for false. A text counts as true when, trimmed, it is not empty
// and not a number equal to 0 (a decimal comma counts as point, so "0,4" is true).
std::string_view truthText(bool condition);
bool isTrue(std::string_view text);

// Bytes up to 0x20 removed at both ends.
std::string trim(std::string_view text);
// The same as a view into the text.
std::string_view trimmedView(std::string_view text);
// Leading bytes up to 0x20 skipped, then the run of digits, "-", ".", ">" and "<"; a unit prefix
// "m", "k", "M" or "G" after spaces is kept (with one space before it); the rest is dropped.
// "12.3 mOhm" gives "12.3 m", "230 V" gives "230".
std::string numberPart(std::string_view text);
// The i-th character (from 1), or "" (a view into the text).
std::string_view charAt(std::string_view text, size_t i);
// The two characters of pair p (from 1) of a header: characters 2p-1 and 2p (a view into the text).
inline std::string_view pairAt(std::string_view text, size_t p) {
  const size_t start = 2 * (p - 1);
  if (p < 1 || start >= text.size()) return {};
  return text.substr(start, 2);
}
// Whether part occurs in text (as find does; the empty part occurs in every text). The producers
// look for a few characters in the short standard's name many times a record.
inline bool containsText(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (text[i] == part[0] && text.substr(i, part.size()) == part) return true;
  return false;
}

// A floating-point number at the start of the text as "%lf" reads it (a comma ends it), whatever
// the locale; *used receives the characters taken.
std::optional<double> leadingNumber(std::string_view text, size_t* used = nullptr);

// A text read as a measured value: at most 49 characters, trimmed; a leading ">" or "<" is noted
// and removed; commas are points; the text must start with a number; a following word starting
// with "n", "m", "k", "M" or "G" scales it. With nudge, a noted ">" adds 1e-9 and "<" subtracts
// it, so that ">20 mA" lies above 20 mA. Empty when the text does not start with a number.
std::optional<double> measuredValue(std::string_view text, bool nudge = true);
bool isNumber(std::string_view text);
// a < b, both read as measured values; false when either is not a number.
bool less(std::string_view a, std::string_view b);
// Equality of a and b read as numbers with comma as point; false when either is unreadable.
bool sameNumber(std::string_view a, std::string_view b);

// The value of each byte as a hexadecimal digit, -1 for any other byte.
inline constexpr std::array<signed char, 256> kHexDigitValues = [] {
  std::array<signed char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                           : -1);
  return t;
}();

// The text read as a hexadecimal number (leading blanks skipped, reading stops at the first
// non-hex character, no digits at all reads as 0). The appliances' producer reads its flag bytes
// some seventy times a record, so this is inline, and a flag byte as the header gives it (two
// hexadecimal digits) is read without the loop.
inline unsigned long hexValue(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  if (n == 2) {
    const int high = kHexDigitValues[s[0]], low = kHexDigitValues[s[1]];
    if ((high | low) >= 0) return static_cast<unsigned long>(high * 16 + low);
  }
  size_t i = 0;
  while (i < n && s[i] <= 0x20) ++i;
  if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
  unsigned long v = 0;
  for (int d; i < n && (d = kHexDigitValues[s[i]]) >= 0; ++i)
    if (v <= 0x0FFFFFFFUL) v = v * 16 + static_cast<unsigned long>(d);
  return v;
}
// Any bit of mask set.
inline bool bits(std::string_view text, unsigned long mask) { return (hexValue(text) & mask) != 0; }
// (value AND mask) == expected.
inline bool bitsEqual(std::string_view text, unsigned long mask, unsigned long expected) {
  return (hexValue(text) & mask) == expected;
}
// The value is 0, also when the text is not hexadecimal at all.
inline bool notHex(std::string_view text) { return hexValue(text) == 0; }

// a / b (both read with comma as point), with the producers' precision of 1 decimal: "%.1f".
// "Err" when an operand is unreadable or the quotient is not a finite number.
std::string divide(std::string_view a, std::string_view b, int precision = 1);

enum class LimitKind { Maximum, Minimum };

// The field table of the record being produced, seen through the rules of the producers.
class Fields {
 public:
  explicit Fields(data::FieldTable& table) : table_(table) {}

  std::string get(int n) const { return std::string(view(n)); }
  std::string_view view(int n) const { return inRange(n) ? table_.get(n) : std::string_view(); }
  // The table takes a view into itself (it moves, never copies, the bytes).
  void set(int n, std::string_view text) {
    if (inRange(n)) table_.set(n, text);
  }
  void clear(int n) { set(n, ""); }
  void copy(int to, int from) {
    if (!inRange(to)) return;
    if (inRange(from)) table_.copy(to, from);  // the table moves bytes within itself
    else table_.set(to, "");
  }
  bool hasText(int n) const { return !view(n).empty(); }
  bool isTrue(int n) const { return producers::isTrue(view(n)); }
  bool equals(int n, std::string_view text) const { return view(n) == text; }
  bool contains(int n, std::string_view text) const { return containsText(view(n), text); }
  bool startsWith(int n, std::string_view text) const { return view(n).substr(0, text.size()) == text; }
  bool bit(int n, unsigned long mask) const { return bits(view(n), mask); }

  // "F" when the condition holds, "OK" otherwise.
  void failedWhen(int n, bool failed) { set(n, failed ? kFailed : kOk); }
  // Limit check of value field v against limit field l into result field r: "OK" or "F"; empty
  // when either is not a number. The limit is read without its "<"/">" nudge.
  void limitCheck(int v, int l, int r, LimitKind kind);

  data::FieldTable& table() { return table_; }

 private:
  static bool inRange(int n) { return n >= kFirstProducerField && n <= kLastProducerField; }
  data::FieldTable& table_;
};

}  // namespace report::producers
