#include "setup/crc16.h"

namespace setup {
namespace {

Crc16::Tables makeTables() {
  Crc16::Tables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i;
    for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
    t[0][i] = static_cast<std::uint16_t>(r);
  }
  // A byte followed by k zero bytes: its byte-table value pushed through k more steps.
  for (unsigned i = 0; i < 256; ++i)
    for (int k = 1; k < 8; ++k) {
      std::uint16_t v = t[k - 1][i];
      t[k][i] = static_cast<std::uint16_t>(t[0][v & 0xFF] ^ (v >> 8));
    }
  return t;
}

}  // namespace

Crc16::Crc16() : tables_([]() -> const Tables& {
    static const Tables tables = makeTables();
    return tables;
  }()) {}

void Crc16::update(const std::uint8_t* data, std::size_t n) {
  const auto& t = tables_;
  std::uint32_t v = value_;
  while (n >= 8) {
    // The 16-bit register meets the first two bytes; the other six only need their position.
    v = t[7][(v ^ data[0]) & 0xFF] ^ t[6][((v >> 8) ^ data[1]) & 0xFF] ^ t[5][data[2]] ^ t[4][data[3]] ^
        t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
    data += 8;
    n -= 8;
  }
  while (n-- > 0) v = t[0][(v ^ *data++) & 0xFF] ^ (v >> 8);
  value_ = static_cast<std::uint16_t>(v);
}

std::uint16_t Crc16::of(const void* data, std::size_t n) {
  Crc16 c;
  c.update(static_cast<const std::uint8_t*>(data), n);
  return c.value();
}

}  // namespace setup
