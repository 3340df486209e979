// Any bytes as the export of the ORBELON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "export_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  drv::DecodedExport out;
  int detail = 0;
  int r = drv::decodeOrbelon(std::string_view(reinterpret_cast<const char*>(bytes), size), out, &detail);
  fuzzcheck::checkDecoded(r, out);
  return 0;
}
