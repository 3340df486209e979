// The layout of a data file: lines split on runs of CR and LF, a header line with the data type
// code and its version, and record lines made of "number,value" tokens separated by NUL (as the
// program writes them) or by semicolons (as some tools write them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/byte_scan.h"
#include "data/data_kind.h"

namespace data {

inline constexpr size_t kMinFileSize = 10;
inline constexpr size_t kMaxFileSize = 50000000;
inline constexpr size_t kMaxRecords = 100000;
inline constexpr size_t kMaxRecordLength = 100000;  // bytes of a line that are tokenised
inline constexpr size_t kMaxTokenLength = 260;
inline constexpr size_t kMaxVersionLength = 49;
// Field numbers a record may use: 500, or 550 in a batch job and for KALO C records of version 4/5.
inline constexpr int kFieldLimit = 500;
inline constexpr int kExtendedFieldLimit = 550;

struct Header {
  const TypeCode* type = nullptr;  // one of kTypeCodes ("VDE0701X" gives "VDE0701")
  std::string version;             // "" when the header has none
};

// The header of a data file; nullopt when the line starts with no data type code.
std::optional<Header> parseHeader(std::string_view line);

struct LineSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct SplitImage {
  std::optional<Header> header;  // nullopt: the file is invalid, no records were taken
  std::vector<LineSpan> records;
  size_t droppedRecords = 0;  // record lines beyond maxRecords, not taken
};

// Splits a file image into the header and up to maxRecords record lines (further lines are
// counted as dropped, not taken). Blank lines do not count.
SplitImage splitImage(std::string_view image, size_t maxRecords = kMaxRecords);

// One token as written: its field number and its value (OEM bytes, not converted).
struct Token {
  int number = 0;
  std::string_view value;
};

// Reads "spaces number spaces , spaces value"; nullopt when the number does not parse or the
// comma is missing. The number is not range-checked (numbers past 9999999 read as 9999999+).
inline std::optional<Token> parseToken(std::string_view token) {
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t')) ++i;
  };
  skipSpaces();
  if (i >= token.size() || token[i] < '0' || token[i] > '9') return std::nullopt;
  int number = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
    if (number < 10000000) number = number * 10 + (token[i] - '0');
    ++i;
  }
  skipSpaces();
  if (i >= token.size() || token[i] != ',') return std::nullopt;
  ++i;
  skipSpaces();
  return Token{number, token.substr(i)};
}

// The token that starts at p, a byte that gives it a character (not below 0x20 unless TAB); p
// moves to the separator that ends it (or to end). A token is cut at 260 bytes, and one with
// control bytes is returned without them from copy. *high (when given) is set when the token
// holds a byte from 0x7F up (such bytes need the OEM conversion).
inline std::string_view takeToken(const char*& p, const char* end, char (&copy)[kMaxTokenLength], bool* high) {
  const char* start = p++;
  bool control = false;
  if (high) *high = static_cast<unsigned char>(*start) >= 0x7F;
  // Most tokens hold no control byte and are handed over in place.
  p = findTokenEnd(p, end, &control, high);
  if (!control) {
    size_t len = static_cast<size_t>(p - start);
    return std::string_view(start, len < kMaxTokenLength ? len : kMaxTokenLength);
  }
  size_t len = 0;
  for (const char* q = start; q < p; ++q) {
    unsigned char c = static_cast<unsigned char>(*q);
    if ((c >= 0x20 || c == '\t') && len < kMaxTokenLength) copy[len++] = *q;
  }
  return std::string_view(copy, len);
}

// Calls fn(std::string_view token) for every token of a record line, in order. Bytes below 0x20
// other than TAB are dropped, a token is cut at 260 bytes, and a separator (NUL or ';') ends a
// token only when the token already has a character: a semicolon at the start of a token becomes
// its first character. At most 100000 bytes of the line are read. A callback that takes a second
// argument learns whether the token holds only bytes below 0x7F (which the OEM conversion keeps).
template <typename Fn>
void forEachToken(std::string_view line, Fn&& fn) {
  constexpr bool tellsAscii = std::is_invocable_v<Fn, std::string_view, bool>;
  if (line.size() > kMaxRecordLength) line = line.substr(0, kMaxRecordLength);
  const char* p = line.data();
  const char* const end = p + line.size();
  char copy[kMaxTokenLength];
  while (p < end) {
    // Bytes that give the token no character: control bytes (a leading NUL among them).
    while (p < end && static_cast<unsigned char>(*p) < 0x20 && *p != '\t') ++p;
    if (p >= end) break;
    bool high = false;
    const std::string_view token = takeToken(p, end, copy, tellsAscii ? &high : nullptr);
    if constexpr (tellsAscii) fn(token, !high);
    else fn(token);
    if (p < end) ++p;  // the separator
  }
}

// Calls fn(int number, std::string_view value, bool ascii) for every token of a record line that
// parseToken reads, in order: the numbers and values that forEachToken and parseToken give, and
// whether the token holds only bytes below 0x7F. A record parse reads every token of a line, so
// the usual token (the number right at its start, a comma, no control byte, at most 260 bytes) is
// read in place in one pass; any other goes the way of forEachToken and parseToken.
template <typename Fn>
void forEachField(std::string_view line, Fn&& fn) {
  if (line.size() > kMaxRecordLength) line = line.substr(0, kMaxRecordLength);
  const char* p = line.data();
  const char* const end = p + line.size();
  char copy[kMaxTokenLength];
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (p < end) {
    while (p < end && static_cast<unsigned char>(*p) < 0x20 && *p != '\t') ++p;
    if (p >= end) break;
    if (isDigit(*p)) {
      // Digits, the comma and the spaces after it are neither separators, control nor high
      // bytes: the token's end and flags are those of its value.
      const char* q = p;
      int number = 0;
      do {
        if (number < 10000000) number = number * 10 + (*q - '0');
        ++q;
      } while (q < end && isDigit(*q));
      if (q < end && *q == ',') {
        const char* value = q + 1;
        while (value < end && (*value == ' ' || *value == '\t')) ++value;
        bool control = false, high = false;
        const char* stop = findTokenEnd(value, end, &control, &high);
        if (!control && stop - p <= static_cast<std::ptrdiff_t>(kMaxTokenLength)) {
          fn(number, std::string_view(value, static_cast<size_t>(stop - value)), !high);
          p = stop;
          if (p < end) ++p;  // the separator
          continue;
        }
      }
    }
    bool high = false;
    if (auto t = parseToken(takeToken(p, end, copy, &high))) fn(t->number, t->value, !high);
    if (p < end) ++p;  // the separator
  }
}

}  // namespace data
