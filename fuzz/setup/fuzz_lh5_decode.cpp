// Any bytes as a "-lh5-" stream: the decoder ends with a result, never reads or writes out of bounds.
#include <cstdint>
#include <vector>

#include "setup/lh5_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t want = (static_cast<std::size_t>(data[0]) << 8 | data[1]) * 4;  // up to 256 KB
  setup::MemoryInput in(data + 2, size - 2);
  setup::Lh5Decoder decoder(in, size - 2);
  std::vector<std::uint8_t> out(8192);
  while (want > 0) {
    std::size_t n = want < out.size() ? want : out.size();
    if (decoder.decode(out.data(), n) != setup::Lh5Decoder::Result::Ok) break;
    want -= n;
  }
  return 0;
}
