// Any bytes as a simulator description: the parser and both encoders must survive them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/testersim/description.h"
#include "tools/testersim/image_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string error;
  auto d = testersim::parseDescription(std::string(reinterpret_cast<const char*>(bytes), size), &error);
  if (!d) return 0;
  testersim::encode204Image(*d, false, &error);
  testersim::encodeModelCImage(*d, &error);
  testersim::modelCTextLines(*d);
  return 0;
}
