/*
 * Converts between Windows-1252 and UTF-8. Bytes below 0x80 and from 0xA0 to 0xFF are their own
 * code points, and 0x80..0x9F go through the table. Bytes the table leaves at 0 travel as the C1
 * control of the same number, so they return unchanged. The reverse direction decodes each UTF-8
 * sequence and keeps what has a byte of its own. It looks the rest up in the table and writes '?'
 * for anything else; bytes that form no valid sequence are kept as single Latin-1 bytes.
 */
#include "platform/codepage.h"

#include <cstdint>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; 0 where Windows-1252 has no character (kept as C1 control).
constexpr std::uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Picks one to four bytes by range. U+00E4 gives 0xC0 | (0xE4 >> 6) = 0xC3 and then 0x80 | 0x24 =
// 0xA4.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ansiToUtf8(const std::string& ansi) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 8);
  for (unsigned char c : ansi) {
    char32_t cp = c;
    // A byte whose table entry is 0 keeps its own value as its code point.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80]) cp = kHigh[c - 0x80];
    appendUtf8(out, cp);
  }
  return out;
}

std::string utf8ToAnsi(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back(static_cast<char>(c));  // a stray byte: keep it as Latin-1
      ++i;
      continue;
    }
    // A sequence cut off by the end of the text keeps only its lead byte. Its remaining
    // continuation bytes then each take the stray-byte branch.
    if (i + len > utf8.size()) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    bool valid = true;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // When any continuation byte is wrong, only the lead byte is kept, and decoding restarts at
    // the very next byte.
    if (!valid) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    i += len;
    // Bytes Windows-1252 leaves undefined came over as the C1 control of the same number.
    bool undefinedByte = cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0;
    // U+0081 comes from a byte the table leaves undefined and returns as 0x81. U+0080 is not kept
    // this way, because its byte is defined in the table.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || undefinedByte) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    // A code point found nowhere in the table, such as U+4E2D, becomes '?'.
    char mapped = '?';
    for (int k = 0; k < 32; ++k)
      if (kHigh[k] == cp) mapped = static_cast<char>(0x80 + k);
    out.push_back(mapped);
  }
  return out;
}

}  // namespace platform
