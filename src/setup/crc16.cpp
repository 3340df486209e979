#include "setup/crc16.h"

namespace setup {
namespace {

std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
    t[i] = static_cast<std::uint16_t>(r);
  }
  return t;
}

}  // namespace

Crc16::Crc16() : table_([]() -> const std::array<std::uint16_t, 256>& {
    static const auto table = makeTable();
    return table;
  }()) {}

void Crc16::update(const std::uint8_t* data, std::size_t n) {
  std::uint16_t v = value_;
  for (std::size_t i = 0; i < n; ++i) v = static_cast<std::uint16_t>(table_[(v ^ data[i]) & 0xFF] ^ (v >> 8));
  value_ = v;
}

std::uint16_t Crc16::of(const void* data, std::size_t n) {
  Crc16 c;
  c.update(static_cast<const std::uint8_t*>(data), n);
  return c.value();
}

}  // namespace setup
