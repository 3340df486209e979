// Numeric and date values of field texts, as the value test, the record sort and the reports read
// them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace data {

// The no-value marker: every comparison treats a value equal to it as no value.
inline constexpr double kNoValue = 1e99;
inline bool isNoValue(double v) { return v == kNoValue; }

struct NumericValue {
  double value = kNoValue;
  int decimals = 0;  // digits after the first decimal point
  int step = 0;      // exponent step of the unit prefix: m -1, k 1, M 2, G 3, none 0
};

// Reads a field text as a number: a leading "<" or ">" is removed from the text itself (the field
// loses it); of the rest at most 49 characters count, a second leading "<" or ">" is skipped,
// commas are decimal points, and the text must start with a number of magnitude at most 1e10
// (else the value is kNoValue). A unit prefix after the number and any spaces scales it.
NumericValue readNumber(std::string& text);
// The same without touching the caller's text.
NumericValue readNumberOf(std::string_view text);

// A date written "%d.%d.%d" with day 1..31, month 1..12 and year 90..99, 0..20 or 1990..2020:
// its day count (year * 366 + month * 31 + day, the years 0..20 counting as 100..120).
std::optional<double> dateDayCount(std::string_view text);

// For sorting and comparing: the day count of a date, otherwise the number read after the first
// colon and the first comma became points (so 12:30 reads as 12.30).
double dateOrNumber(std::string_view text);

}  // namespace data
