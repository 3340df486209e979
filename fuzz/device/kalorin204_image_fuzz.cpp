// Any bytes as a KALORIN 204 memory image (the first bytes, when long enough, also stand for the
// identification reply): the decoder must read only inside the image, whatever its pointers,
// lengths and items say, and write a well-formed data file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/devlog.h"
#include "device/kalorin204_decoder.h"

namespace {
void quiet(const std::string&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  device::setLogSink(&quiet);
  std::string all(reinterpret_cast<const char*>(bytes), size);
  // The identification: up to the first NUL of the input's first 64 bytes.
  std::string id = all.substr(0, all.find('\0') < 64 ? all.find('\0') : 0);
  device::Image204 image(all);
  device::isNewFirmware204(id);
  auto out = device::decode204Image(image, id);
  if (out) {
    const std::string& file = out->bytes();
    if (file.compare(0, 14, "VDE0204,2.01\r\n") != 0) std::abort();
  }
  return 0;
}
