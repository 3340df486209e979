// Any bytes as the transferred KALORIN C memory: the decoder must stay inside the transfer and
// write a well-formed data file or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "readerc/modelc_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size > 28160) return 0;  // the tester never sends more
  std::string transfer(reinterpret_cast<const char*>(bytes), size);
  std::string file;
  int r = readerc::DecodeModelCImageToBytes(transfer, file);
  if (r == 1 && file.compare(0, 14, "VDE0101,3.01\r\n") != 0) std::abort();
  if (r != 1 && !file.empty()) std::abort();
  return 0;
}
