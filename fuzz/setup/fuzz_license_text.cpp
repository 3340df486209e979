// Any bytes as the kit's agreement (RTF): the text comes out, nothing breaks.
#include <cstdint>
#include <string>

#include "setup/license_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string rtf(reinterpret_cast<const char*>(data), size);
  std::string text = setup::RtfToText(rtf);
  (void)text;
  return 0;
}
