// The date code "#@(D": a base date plus a number of months (the next test date after the last
// one, for example), written with the date format of the template ("##D(") or of the system.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace report {

inline constexpr size_t kMaxDateFormat = 49;

// The text behind an "F" reference: field text of the current record, or, for the "-" form, the
// nearest non-empty text of that field starting from the record before the current one.
struct DateFields {
  std::function<std::string(int field)> current;
  std::function<std::string(int field)> nearest;
};

// The text to insert for the code text after "#@(D" ("F5,12)", "-F5,12)", "2005.01.31,1)"):
// one space when the date cannot be computed.
std::string DateValue(std::string_view code, const std::string& format, const DateFields& fields);

// Writes a date with a format: runs of "d", "m" and "y" (either case) stand for day, month and
// year; one "d" or "m" gives no leading zero, two or more give two digits; one or two "y" the
// last two digits of the year, three or more all four. At most three date parts are filled.
// year2 is the year modulo 100 (below 50 counts as 20xx).
std::string RenderDate(std::string_view format, int year2, int month, int day);

// The system's short date format, from the locale's date format (LC_TIME), "dd.MM.yyyy" when the
// locale gives none that can be read.
std::string SystemShortDateFormat();

}  // namespace report
