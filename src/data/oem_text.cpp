#include "data/oem_text.h"

#include <array>
#include <cstring>

namespace data {
namespace {

// OEM code page 850 to Windows-1252 for the bytes 0x80..0xFF. Characters that 1252 lacks (box
// drawing, shades, blocks) get the nearest plain character. The testers' fixed bytes (0x80 euro,
// 0xB0/0xB1/0xB2 for À/È/Ç) are already in the table.
constexpr std::array<unsigned char, 128> kOemHigh = {
    // 0x80
    0x80, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    // 0x90
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    // 0xA0
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    // 0xB0
    0xC0, 0xC8, 0xC7, '|', '+', 0xC1, 0xC2, 0xC0, 0xA9, '+', '|', '+', '+', 0xA2, 0xA5, '+',
    // 0xC0
    '+', '+', '+', '+', '-', '+', 0xE3, 0xC3, '+', '+', '+', '+', '+', '=', '+', 0xA4,
    // 0xD0
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 'i', 0xCD, 0xCE, 0xCF, '+', '+', '_', '_', 0xA6, 0xCC, '_',
    // 0xE0
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    // 0xF0
    0xAD, 0xB1, '_', 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, '_', 0xA0,
};

// The mirror: every ANSI byte that the table above produces from exactly one OEM byte goes back
// to it; the fixed pairs win; the 1252 characters that code page 850 lacks get a plain stand-in.
constexpr std::array<unsigned char, 128> buildMirror() {
  std::array<unsigned char, 128> m{};
  for (int i = 0; i < 128; ++i) m[i] = '?';
  for (int oem = 0x80; oem <= 0xFF; ++oem) {
    unsigned char ansi = kOemHigh[oem - 0x80];
    if (ansi >= 0x80 && m[ansi - 0x80] == '?') m[ansi - 0x80] = static_cast<unsigned char>(oem);
  }
  // Fixed pairs of the testers.
  m[0x80 - 0x80] = 0x80;
  m[0xB5 - 0x80] = 0xE6;
  m[0xE0 - 0x80] = 0x85;
  m[0xE8 - 0x80] = 0x8A;
  m[0xC0 - 0x80] = 0xB0;
  m[0xC8 - 0x80] = 0xB1;
  m[0xC7 - 0x80] = 0xB2;
  // Windows-1252 0x81..0x9F without an OEM character.
  const unsigned char plain[31] = {'?', ',', 0x9F, '"', '.', '+', '+', '^', '%', 'S', '<', 'O', '?', 'Z', '?',
                                   '?', '\'', '\'', '"', '"', '*', '-', '-', '~', 'T', 's', '>', 'o', '?',
                                   'z', 'Y'};
  for (int i = 0; i < 31; ++i) m[1 + i] = plain[i];
  return m;
}
constexpr std::array<unsigned char, 128> kAnsiHigh = buildMirror();

}  // namespace

unsigned char oemByteToAnsi(unsigned char c) { return c < 0x80 ? c : kOemHigh[c - 0x80]; }

unsigned char ansiByteToOem(unsigned char c) { return c < 0x80 ? c : kAnsiHigh[c - 0x80]; }

namespace {

// Each OEM byte as a value reads it: converted, control bytes (and 0x7F..0x9F except 0x80, 0x91,
// 0x92) as spaces; 0 for the Ohm signs, which become three characters.
constexpr std::array<unsigned char, 256> buildValueBytes() {
  std::array<unsigned char, 256> t{};
  for (int oem = 0; oem < 256; ++oem) {
    unsigned char c = oem < 0x80 ? static_cast<unsigned char>(oem) : kOemHigh[oem - 0x80];
    bool control = c < 0x20 && c != '\t';
    bool c1 = c >= 0x7F && c <= 0x9F && c != 0x80 && c != 0x91 && c != 0x92;
    t[oem] = control || c1 ? ' ' : c;
  }
  t[0xEA] = t[0xA9] = 0;
  return t;
}
constexpr std::array<unsigned char, 256> kValueBytes = buildValueBytes();

}  // namespace

size_t oemValueToAnsi(std::string_view oem, char* out, size_t capacity) {
  const auto* p = reinterpret_cast<const unsigned char*>(oem.data());
  const auto* const end = p + oem.size();
  size_t total = 0;  // length of the whole converted value, also past the capacity
  if (oem.size() <= capacity / 3) {
    // Even a value of Ohm signs alone fits: no byte needs a look at the capacity. Most values
    // (up to 83 bytes into a field) go this way, a table look-up a byte.
    char* o = out;
    for (; p < end; ++p) {
      const unsigned char c = kValueBytes[*p];
      if (c != 0) {
        *o++ = static_cast<char>(c);
      } else {
        o[0] = 'O', o[1] = 'h', o[2] = 'm';
        o += 3;
      }
    }
    total = static_cast<size_t>(o - out);
  } else {
    auto put = [&](char c) {
      if (total < capacity) out[total] = c;
      ++total;
    };
    for (; p < end; ++p) {
      const unsigned char c = kValueBytes[*p];
      if (c != 0) {
        put(static_cast<char>(c));
      } else {
        put('O'), put('h'), put('m');
      }
    }
  }
  // A trailing minus of the OEM value (never the result of a conversion) becomes a space.
  if (total >= 2 && total <= capacity && !oem.empty() && oem.back() == '-') out[total - 1] = ' ';
  return total < capacity ? total : capacity;
}

std::string oemValueToAnsi(std::string_view oem) {
  std::string out(oem.size() * 3, '\0');
  out.resize(oemValueToAnsi(oem, out.data(), out.size()));
  return out;
}

std::string ansiToOem(std::string_view ansi) {
  std::string out(ansi);
  for (char& ch : out) ch = static_cast<char>(ansiByteToOem(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace data
