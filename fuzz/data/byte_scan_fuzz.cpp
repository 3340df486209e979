// The sixteen-bytes-a-step searches of data loading against the plain byte loops they replace,
// on arbitrary bytes and at every start offset (so every alignment and tail length is met).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/byte_scan.h"

namespace {

const char* lineEndByBytes(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

const char* tokenEndByBytes(const char* p, const char* end, bool* control, bool* high) {
  for (; p < end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == 0 || c == ';' || c == '\r' || c == '\n') return p;
    if (c < 0x20 && c != '\t') *control = true;
    if (c >= 0x7F) *high = true;
  }
  return end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  const char* end = begin + size;
  for (const char* p = begin; p <= end; ++p) {
    if (data::findLineEnd(p, end) != lineEndByBytes(p, end)) std::abort();
    bool a = false, b = false, highA = false, highB = false, c = false;
    if (data::findTokenEnd(p, end, &a, &highA) != tokenEndByBytes(p, end, &b, &highB) || a != b || highA != highB)
      std::abort();
    if (data::findTokenEnd(p, end, &c) != tokenEndByBytes(p, end, &b, &highB) || c != a) std::abort();
  }
  return 0;
}
