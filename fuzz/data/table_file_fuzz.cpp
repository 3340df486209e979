// Any bytes as a table export file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  data::tableRowCount(std::string_view(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
