/*
 * Turns field values into RTF text. EscapeRtfInto keeps printable bytes and escapes braces,
 * backslashes and high bytes, never going past kMaxEscaped bytes. AlignValue splits a value of
 * certain fields into prefix, integer, decimals and unit and pads each part to a fixed width, so
 * values line up in columns. A process-wide flag is stored by setAlignment and read back by
 * alignmentOn.
 */
#include "report/rtf_escape.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace report {
namespace {

// AlignValue does not read this flag itself.
std::atomic<bool> g_alignment{false};

// The widths of the four columns, in characters; a width of 0 leaves that column out, but only for
// the prefix and the unit.
struct AlignRow {
  int prefix, integer, decimals, unit;
};

bool alignRowOf(int field, AlignRow* row) {
  switch (field) {
    // For example, field 4 gets a three-character prefix column, while field 3 has no prefix
    // column.
    case 3: case 7: case 11: case 13: case 340: case 19: *row = {0, 2, 3, 4}; return true;
    case 4: case 8: case 12: case 14: case 341: case 20: *row = {3, 2, 3, 4}; return true;
    case 86: case 87: case 112: *row = {0, 5, 2, 2}; return true;
    case 355: case 356: case 357: *row = {0, 5, 1, 2}; return true;
    default:
      if (field >= 280 && field <= 288) {
        *row = {0, 5, 2, 2};
        return true;
      }
      return false;
  }
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string EscapeRtf(std::string_view value) {
  std::string out;
  EscapeRtfInto(value, out);
  return out;
}

// The bytes a value keeps as they are: printable ASCII but the braces and the backslash.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[static_cast<size_t>(c)] = c != '{' && c != '}' && c != '\\';
  return plain;
}();

void EscapeRtfInto(std::string_view value, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  // Most values are plain printable text: taken whole, when the whole fits.
  size_t plain = 0;
  while (plain < value.size() && kPlainByte[static_cast<unsigned char>(value[plain])]) ++plain;
  // A plain value longer than the cap is cut at the cap, and no escapes follow.
  plain = std::min(plain, kMaxEscaped);
  out.append(value.data(), plain);
  for (unsigned char c : value.substr(plain)) {
    char piece[4];
    size_t n = 0;
    if (c == '{' || c == '}' || c == '\\') {
      piece[n++] = '\\';
      piece[n++] = static_cast<char>(c);
    } else if (c < 0x20) {
      piece[n++] = ' ';
    } else if (c < 0x7F) {
      piece[n++] = static_cast<char>(c);
    } else {
      // Bytes from 0x7F up become a four-byte "\'hh" escape in lowercase hex, for example 0xE9
      // becoming "\'e9".
      piece[n++] = '\\';
      piece[n++] = '\'';
      piece[n++] = kHex[c >> 4];
      piece[n++] = kHex[c & 15];
    }
    // The loop stops before a piece that would pass the cap, so an escape is never split.
    if (out.size() + n > kMaxEscaped) break;
    out.append(piece, n);
  }
}

void setAlignment(bool on) { g_alignment = on; }
bool alignmentOn() { return g_alignment; }

std::string AlignValue(int field, std::string_view value) {
  // A value in field 7 that starts with ">" is returned unchanged.
  if (value.empty() || (field == 7 && value.front() == '>')) return std::string(value);
  AlignRow row;
  if (!alignRowOf(field, &row)) {
    std::string out(value);
    // Only the first "mm2" in a value of an unaligned field is replaced.
    size_t at = out.find("mm2");
    if (at != std::string::npos) out.replace(at, 3, "mm\xb2");
    return out;
  }
  // Values of 207 bytes or more are returned unaligned.
  if (value.size() >= 207) return std::string(value);
  std::string out;
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < value.size() && value[i] == ' ') ++i;
  };
  auto pad = [&](std::string text, int width, bool right) {
    if (static_cast<int>(text.size()) < width) {
      std::string fill(static_cast<size_t>(width) - text.size(), ' ');
      text = right ? fill + text : text + fill;
    }
    return text;
  };
  // 1. The prefix: bytes above 0x20 that are neither digits nor ".", "," or "-".
  skipSpaces();
  std::string prefix;
  while (i < value.size()) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c <= 0x20 || isDigit(c) || c == '.' || c == ',' || c == '-') break;
    // Prefix bytes beyond the column width are read past and dropped.
    if (static_cast<int>(prefix.size()) < row.prefix) prefix.push_back(static_cast<char>(c));
    ++i;
  }
  if (row.prefix > 0) out += pad(prefix, row.prefix, false) + " ";
  // 2. The integer part, right-aligned.
  skipSpaces();
  std::string integer;
  while (i < value.size() && (isDigit(static_cast<unsigned char>(value[i])) || value[i] == '-')) {
    // Digits and minus signs past ten characters are read but dropped.
    if (integer.size() < 10) integer.push_back(value[i]);
    ++i;
  }
  out += pad(integer, row.integer, true);
  // 3. The separator.
  char separator = '.';
  if (i < value.size() && value[i] == ',') separator = ',', ++i;
  else if (i < value.size() && value[i] == '.') ++i;
  bool separatorWritten = !integer.empty();
  if (separatorWritten) out.push_back(separator);
  // 4. The decimals, left-aligned.
  skipSpaces();
  std::string decimals;
  while (i < value.size() && isDigit(static_cast<unsigned char>(value[i]))) {
    if (static_cast<int>(decimals.size()) < row.decimals) decimals.push_back(value[i]);
    ++i;
  }
  // When a separator was written but no decimals follow, the separator becomes a space, so the
  // columns still line up.
  if (decimals.empty() && separatorWritten) out.back() = ' ';
  out += pad(decimals, row.decimals, false);
  // 5. The unit.
  if (row.unit > 0) {
    skipSpaces();
    std::string unit;
    while (i < value.size() && static_cast<unsigned char>(value[i]) > 0x20 && static_cast<int>(unit.size()) < row.unit)
      unit.push_back(value[i++]);
    // For example, field 3 with the value "5,25 mV" gives " 5", then ",", then "25 ", then " mV
    // ": the whole is " 5,25  mV  ".
    out += " " + pad(unit, row.unit, false);
  }
  return out;
}

}  // namespace report
