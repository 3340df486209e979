#include "report/date_code.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>

#include "report/numbers.h"

namespace report {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int monthLength(int month, int year) {  // month 1..12
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

// "F" and a field number 1..550 takes that field's text; anything else is the text itself.
// pointAllowed: whether the field number may be followed by more text (the months may read
// "F5"; the base must be exactly "F" and digits).
bool resolve(std::string_view text, const std::function<std::string(int)>& lookup, std::string* out) {
  if (!text.empty() && text[0] == 'F' && text.size() > 1 && isDigit(text[1])) {
    int field = 0;
    size_t i = 1;
    while (i < text.size() && isDigit(text[i]) && field <= 550) field = field * 10 + (text[i++] - '0');
    if (i != text.size() || field < 1 || field > 550) return false;
    *out = lookup ? lookup(field) : std::string();
    return true;
  }
  *out = std::string(text);
  return true;
}

// Three whole numbers separated by single non-digit characters: day, month, year, or year, month,
// day when the first lies in 1990..2030.
bool readDate(std::string_view text, int* day, int* month, int* year) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long n[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= text.size() || isDigit(text[i])) return false;
      ++i;  // the single separator
    }
    if (i >= text.size() || !isDigit(text[i])) return false;
    while (i < text.size() && isDigit(text[i])) {
      if (n[k] < 100000) n[k] = n[k] * 10 + (text[i] - '0');
      ++i;
    }
  }
  long d = n[0], m = n[1], y = n[2];
  if (n[0] >= 1990 && n[0] <= 2030 && n[1] >= 1 && n[1] <= 12 && n[2] >= 1 && n[2] <= 31) y = n[0], d = n[2];
  if (d < 1 || d > 31 || m < 1 || m > 12) return false;
  if (!((y >= 90 && y <= 99) || (y >= 0 && y <= 30) || (y >= 1990 && y <= 2030))) return false;
  *day = static_cast<int>(d);
  *month = static_cast<int>(m);
  *year = static_cast<int>(y);
  return true;
}

// A number of at least `width` digits, zeros in front, as "%0*d" writes a number that is not
// negative (the day, month and year of a rendered date never are). A date is rendered for every
// record of a list, so this is kept cheaper than a formatted print. The digits go to `to`, which
// has room for 12 (a width of at most 4, an int and the print's NUL); the bytes written are returned.
size_t putDigits(char* to, int value, int width) {
  if (value < 0) return static_cast<size_t>(std::snprintf(to, 12, "%0*d", width, value));
  // A day, a month or a two-digit year.
  if (value < 100 && width <= 2) {
    if (value < 10 && width < 2) {
      to[0] = static_cast<char>('0' + value);
      return 1;
    }
    to[0] = static_cast<char>('0' + value / 10);
    to[1] = static_cast<char>('0' + value % 10);
    return 2;
  }
  char digits[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && n < 11);
  size_t written = 0;
  for (int k = n; k < width; ++k) to[written++] = '0';
  while (n > 0) to[written++] = digits[--n];
  return written;
}

}  // namespace

std::string DateValue(std::string_view code, const std::string& format, const DateFields& fields) {
  const std::string kFail = " ";
  if (code.empty() || code.back() != ')') return kFail;
  code.remove_suffix(1);
  bool nearest = false;
  if (!code.empty() && code[0] == '-') {
    nearest = true;
    code.remove_prefix(1);
  }
  size_t comma = code.find(',');
  if (comma == std::string_view::npos) return kFail;
  std::string_view baseText = code.substr(0, comma);
  std::string_view monthText = code.substr(comma + 1);
  const auto& lookup = nearest ? fields.nearest : fields.current;

  // Months: whole months and the fraction as extra days (a 28-day month), rounded half up.
  while (!monthText.empty() && monthText.front() == ' ') monthText.remove_prefix(1);
  std::string months;
  if (!resolve(monthText, lookup, &months)) return kFail;
  for (auto& c : months)
    if (c == ',') c = '.';
  size_t lead = 0;
  while (lead < months.size() && months[lead] == ' ') ++lead;
  double x = 0;
  if (readDouble(std::string_view(months).substr(lead), &x) == 0 || !(x >= 0 && x < 100)) return kFail;
  int wholeMonths = static_cast<int>(x);
  int extraDays = static_cast<int>(std::floor((x - wholeMonths) * 28.0 + 0.5));

  std::string base;
  if (!resolve(baseText, lookup, &base)) return kFail;
  int day, month, year;
  if (!readDate(base, &day, &month, &year)) return kFail;

  int index = month - 1 + wholeMonths;
  year += index / 12;
  month = index % 12 + 1;
  day = std::min(day, monthLength(month, year));

  // The extra days carry into the next month as a calendar does: 20 January plus 14 days is
  // 3 February.
  int sum = day + extraDays;
  if (sum > monthLength(month, year)) {
    sum -= monthLength(month, year);
    if (++month > 12) month = 1, ++year;
    sum = std::min(sum, monthLength(month, year));
  }
  day = sum;
  return RenderDate(format, year % 100, month, day);
}

std::string RenderDate(std::string_view format, int year2, int month, int day) {
  int year = year2 < 50 ? 2000 + year2 : 1900 + year2;
  // Each byte of the format gives at most one byte, and each of the three parts at most 12 more.
  char local[96];
  std::string large;
  char* const out = format.size() + 36 <= sizeof local ? local : (large.resize(format.size() + 36), large.data());
  size_t n = 0;
  int parts = 0;
  // Setting bit 5 lowers a capital letter; of all bytes only "D", "M" and "Y" become "d", "m" and
  // "y" by it, besides these themselves.
  auto lowered = [](char c) { return static_cast<char>(c | 0x20); };
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    const char lower = lowered(c);
    if (lower != 'd' && lower != 'm' && lower != 'y') {
      out[n++] = c;
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < format.size() && lowered(format[end]) == lower) ++end;
    const size_t run = end - i;
    i = end;
    if (parts >= 3) continue;  // further date parts are dropped
    ++parts;
    if (lower == 'y') n += putDigits(out + n, run >= 3 ? year : year % 100, run >= 3 ? 4 : 2);
    else n += putDigits(out + n, lower == 'd' ? day : month, run >= 2 ? 2 : 1);
  }
  return std::string(out, n);
}

std::string SystemShortDateFormat() {
  std::string out;
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  const char* fmt = loc ? nl_langinfo_l(D_FMT, loc) : nullptr;
  bool readable = fmt && *fmt;
  for (const char* p = fmt; readable && *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    switch (*++p) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "MM"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      default: readable = false; break;
    }
    if (!*p) break;
  }
  if (loc) freelocale(loc);
  // The C locale's "%m/%d/%y" is no user's choice; a German program shows German dates then.
  if (!readable || out.empty() || out == "MM/dd/yy") out = "dd.MM.yyyy";
  if (out.size() > kMaxDateFormat) out.resize(kMaxDateFormat);
  return out;
}

}  // namespace report
