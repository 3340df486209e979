/*
 * Recognises a tester record at the tail of a received byte window. A fixed table of byte-class
 * patterns is built once, on first use. MatchRecord tries each start position and each pattern in
 * table order, and accepts a pattern only when its length equals the bytes left from that start,
 * so a record must end exactly at the window's end. Each pattern step checks one byte against an
 * element class; a Checksum step compares the byte to the running 8-bit sum of the candidate's
 * earlier bytes, the same sum recordChecksum computes.
 */
#include "online/record_matcher.h"

#include <array>
#include <vector>

namespace online {

namespace {

// The element classes of the pattern language the receivers' records are described in.
enum class Element : std::uint8_t {
  Digit,      // '0'..'9'
  Printable,  // 0x20..0x7E or 0x80..0xFE, but not ',' and not ';'
  Lf,
  TorT,       // 'T' or 't'
  MorM,       // 'M' or 'm'
  Cr,
  Hex,        // 0-9, A-F, a-f
  LorR,       // 'L' or 'R'
  Checksum,   // the sum of the record's bytes before it
  Nibble,     // 0x30..0x3F, A-F, a-f
  Any,
  Literal,
};

// One position of a pattern; literal is read only when element is Literal.
struct Step {
  Element element;
  std::uint8_t literal = 0;
};

struct Pattern {
  int kind;
  std::vector<Step> steps;
};

Step lit(char c) { return {Element::Literal, static_cast<std::uint8_t>(c)}; }

// Appends count copies of a step with no literal; a count of 0 or less appends nothing.
void repeat(std::vector<Step>& steps, Element e, int count) {
  for (int i = 0; i < count; ++i) steps.push_back({e});
}

// The four patterns come out 11, 33, 41 and 49 steps long, so at a given start at most one of them
// can have the right length.
std::vector<Pattern> makePatterns() {
  std::vector<Pattern> patterns;
  {
    // The address of a radio record is 'A' and two printable characters ("A07").
    Pattern p{kKindText, {lit('A'), {Element::Printable}, {Element::Printable}}};
    repeat(p.steps, Element::Digit, 4);
    p.steps.push_back({Element::Hex});
    p.steps.push_back({Element::Nibble});
    p.steps.push_back({Element::Cr});
    p.steps.push_back({Element::Lf});
    patterns.push_back(p);
  }
  {
    // The third step is TorT, so this pattern accepts both "RZT" and "RZt".
    Pattern p{kKindRztOld, {lit('R'), lit('Z'), {Element::TorT}}};
    repeat(p.steps, Element::Any, 29);
    p.steps.push_back({Element::Checksum});
    patterns.push_back(p);
  }
  {
    Pattern p{kKindRzt, {lit('R'), lit('z'), lit('t')}};
    repeat(p.steps, Element::Any, 37);
    p.steps.push_back({Element::Checksum});
    patterns.push_back(p);
  }
  {
    Pattern p{kKindRzth, {lit('R'), lit('Z'), lit('h')}};
    repeat(p.steps, Element::Any, 45);
    p.steps.push_back({Element::Checksum});
    patterns.push_back(p);
  }
  return patterns;
}

const std::vector<Pattern>& patterns() {
  // Built on the first call only; a function-local static is initialised once even with concurrent
  // callers in C++11 and later.
  static const std::vector<Pattern> all = makePatterns();
  return all;
}

bool isHex(std::uint8_t b) { return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f'); }

// runningSum is the 8-bit sum of the candidate's bytes before b; only the Checksum element reads
// it.
bool elementMatches(const Step& s, std::uint8_t b, std::uint8_t runningSum) {
  switch (s.element) {
    case Element::Digit: return b >= '0' && b <= '9';
    case Element::Printable:
      return ((b >= 0x20 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE)) && b != ',' && b != ';';
    case Element::Lf: return b == 0x0A;
    case Element::TorT: return b == 'T' || b == 't';
    case Element::MorM: return b == 'M' || b == 'm';
    case Element::Cr: return b == 0x0D;
    case Element::Hex: return isHex(b);
    case Element::LorR: return b == 'L' || b == 'R';
    case Element::Checksum: return b == runningSum;
    case Element::Nibble: return (b >= 0x30 && b <= 0x3F) || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
    case Element::Any: return true;
    case Element::Literal: return b == s.literal;
  }
  // Reached only for a value outside the enumerators, which then fails the match.
  return false;
}

// bytes must hold at least p.steps.size() bytes, which MatchRecord ensures by requiring the
// remaining length to equal the pattern length. The sum wraps modulo 256: bytes 0xF0 and 0x20 give
// 0x10.
bool matchesAt(const Pattern& p, const std::uint8_t* bytes) {
  std::uint8_t sum = 0;
  for (size_t i = 0; i < p.steps.size(); ++i) {
    if (!elementMatches(p.steps[i], bytes[i], sum)) return false;
    sum = static_cast<std::uint8_t>(sum + bytes[i]);
  }
  return true;
}

}  // namespace

// Returns the first hit by ascending start. With length 45, start 4 tries the 41-byte pattern,
// start 12 the 33-byte one and start 34 the 11-byte one; no start leaves 49 bytes. A null pointer
// or a length of 0 gives kKindNone.
int MatchRecord(const std::uint8_t* bytes, size_t length, std::string* out) {
  if (!bytes) return kKindNone;
  for (size_t start = 0; start < length; ++start) {
    for (const Pattern& p : patterns()) {
      // The pattern and the bytes must end together.
      if (length - start != p.steps.size()) continue;
      if (matchesAt(p, bytes + start)) {
        // out may be null when only the kind is wanted.
        if (out) out->assign(reinterpret_cast<const char*>(bytes + start), p.steps.size());
        return p.kind;
      }
    }
  }
  return kKindNone;
}

// The same wrapping sum that the Checksum element compares against.
std::uint8_t recordChecksum(const std::uint8_t* bytes, size_t length) {
  std::uint8_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

}  // namespace online
