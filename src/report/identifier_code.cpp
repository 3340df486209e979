/*
 * Builds the text of an identifier code from the code text "k;n,w)". IdentifierValue reads form k,
 * field n and width w with readInt and checks their ranges. It fetches the field from the current
 * or the nearest-record lookup and prefixes "PM01-". For form 2 it adds the barcode start, check
 * and stop characters, taking the check from Code128CheckCharacter. Any parse, range or width
 * failure gives "****".
 */
#include "report/identifier_code.h"

namespace report {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed whole number at text[*i]; false when there is none.
bool readInt(std::string_view text, size_t* i, long* value) {
  bool negative = false;
  if (*i < text.size() && (text[*i] == '-' || text[*i] == '+')) negative = text[(*i)++] == '-';
  if (*i >= text.size() || !isDigit(text[*i])) return false;
  long n = 0;
  while (*i < text.size() && isDigit(text[*i])) {
    // Digits past the cap are consumed but no longer added, so a long number stops near 999999
    // instead of overflowing; the range checks then reject it.
    if (n < 100000) n = n * 10 + (text[*i] - '0');
    ++*i;
  }
  *value = negative ? -n : n;
  return true;
}

// Braces and backslashes would end the report's groups; they are written as RTF control symbols.
void appendEscaped(std::string& out, char c) {
  if (c == '{' || c == '}' || c == '\\') out.push_back('\\');
  out.push_back(c);
}

}  // namespace

unsigned char Code128CheckCharacter(std::string_view text) {
  // 104 is the start character's value, and weights start at 1. For "A" the sum is 104 + 1·(65−32)
  // = 137, so check = 137 % 103 = 34 and the result is 66 ('B').
  long sum = 104;
  long i = 1;
  for (unsigned char c : text) sum += i++ * (static_cast<long>(c) - 32);
  long check = sum % 103;
  // Bytes below 32 add negative values; this keeps check within 0..102.
  if (check < 0) check += 103;
  return static_cast<unsigned char>(check + 32);
}

std::string IdentifierValue(std::string_view code, const IdentifierFields& fields) {
  const std::string kFail = "****";
  size_t i = 0;
  long form = 0, field = 0, width = 0;
  if (!readInt(code, &i, &form) || i >= code.size() || code[i++] != ';') return kFail;
  if (!readInt(code, &i, &field) || i >= code.size() || code[i++] != ',') return kFail;
  // The closing ')' must be the last byte of the code; anything after it fails.
  if (!readInt(code, &i, &width) || i + 1 != code.size() || code[i] != ')') return kFail;
  if (width < 1 || width > 256) return kFail;
  if (field == 0 || field > 550 || field < -550) return kFail;
  if (form != 1 && form != 2) return kFail;

  // A negative field number selects the nearest-record lookup, with the number's absolute value.
  const auto& lookup = field < 0 ? fields.nearest : fields.current;
  std::string value = lookup ? lookup(static_cast<int>(field < 0 ? -field : field)) : std::string();
  std::string plain = "PM01-" + value;
  std::string out;
  // The width check counts identifier bytes before escaping, plus the three barcode characters and
  // one for an escaped check character.
  size_t length = plain.size();
  if (form == 2) {
    unsigned char check = Code128CheckCharacter(plain);
    out.push_back(static_cast<char>(0x9A));
    for (char c : plain) appendEscaped(out, c);
    appendEscaped(out, static_cast<char>(check));
    out.push_back(static_cast<char>(0x9C));
    length += 3;
    if (check == '{' || check == '}' || check == '\\') ++length;
  } else {
    for (char c : plain) appendEscaped(out, c);
  }
  if (length > static_cast<size_t>(width)) return kFail;
  return out;
}

}  // namespace report
