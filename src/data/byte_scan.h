// The two byte searches that loading a data file repeats over every byte of up to 50 MB: the end
// of a line (CR or LF) and the end of a record's token (NUL, ';', CR or LF). Sixteen bytes are
// looked at per step where the processor has SSE2 (every x86-64 does), one at a time elsewhere.
#pragma once
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

// The first CR or LF in [p, end), or end.
inline const char* findLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
    if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  for (; p < end; ++p)
    if (*p == '\r' || *p == '\n') return p;
  return end;
}

// The first token separator (NUL, ';', CR or LF) in [p, end), or end; *control is set when a
// byte below 0x20 other than TAB stands before it (such bytes are dropped from the token), and
// *high (when given) when a byte from 0x7F up does (such bytes need the OEM conversion).
inline const char* findTokenEnd(const char* p, const char* end, bool* control, bool* high = nullptr) {
#if defined(__SSE2__)
  // The separators NUL, CR and LF are control bytes too: the bytes up to 0x1F and the semicolons
  // are looked at one by one (in a record most often just the NUL that ends the token), all other
  // bytes sixteen at a time.
  const __m128i semicolon = _mm_set1_epi8(';'), below = _mm_set1_epi8(0x1F), del = _mm_set1_epi8(0x7F);
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned marked = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, below), below), _mm_cmpeq_epi8(v, semicolon))));
    // Bytes from 0x80 have their top bit set; 0x7F is compared.
    const unsigned highs = high ? static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, del)))) : 0;
    for (; marked; marked &= marked - 1) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(marked));
      const char c = p[at];
      if (c == '\0' || c == ';' || c == '\r' || c == '\n') {
        if (highs & ((1u << at) - 1)) *high = true;
        return p + at;
      }
      if (c != '\t') *control = true;
    }
    if (highs) *high = true;
  }
#endif
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0 || c == ';' || c == '\r' || c == '\n') return p;
    if (c < 0x20 && c != '\t') *control = true;
    if (c >= 0x7F && high) *high = true;
  }
  return end;
}

}  // namespace data
