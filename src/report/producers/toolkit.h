// The tools every field producer is written with: reading and writing the fields 1..500 of the
// record in the field table, the truth texts "1" and "0", number parts, measured values with their
// "<" and ">" nudges, hexadecimal flag bytes, quotients and the limit check.
#pragma once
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
// Leading bytes up to 0x20 skipped, then the run of digits, "-", ".", ">" and "<"; a unit prefix
// "m", "k", "M" or "G" after spaces is kept (with one space before it); the rest is dropped.
// "12.3 mOhm" gives "12.3 m", "230 V" gives "230".
std::string numberPart(std::string_view text);
// The i-th character (from 1), or "".
std::string charAt(std::string_view text, size_t i);
// The two characters of pair p (from 1) of a header: characters 2p-1 and 2p.
std::string pairAt(std::string_view text, size_t p);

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

// The text read as a hexadecimal number (leading blanks skipped, reading stops at the first
// non-hex character, no digits at all reads as 0).
unsigned long hexValue(std::string_view text);
// Any bit of mask set.
bool bits(std::string_view text, unsigned long mask);
// (value AND mask) == expected.
bool bitsEqual(std::string_view text, unsigned long mask, unsigned long expected);
// The value is 0, also when the text is not hexadecimal at all.
bool notHex(std::string_view text);

// a / b (both read with comma as point), with the producers' precision of 1 decimal: "%.1f".
// "Err" when an operand is unreadable or the quotient is not a finite number.
std::string divide(std::string_view a, std::string_view b, int precision = 1);

enum class LimitKind { Maximum, Minimum };

// The field table of the record being produced, seen through the rules of the producers.
class Fields {
 public:
  explicit Fields(data::FieldTable& table) : table_(table) {}

  std::string get(int n) const;
  std::string_view view(int n) const;
  void set(int n, std::string_view text);
  void clear(int n) { set(n, ""); }
  void copy(int to, int from) { set(to, view(from)); }  // the table moves bytes within itself
  bool hasText(int n) const { return !view(n).empty(); }
  bool isTrue(int n) const { return producers::isTrue(view(n)); }
  bool equals(int n, std::string_view text) const { return view(n) == text; }
  bool contains(int n, std::string_view text) const { return view(n).find(text) != std::string_view::npos; }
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
