// The CRC-16 that LHA archives carry for every member: the reflected polynomial 0xA001, starting
// from 0, over the uncompressed bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace setup {

class Crc16 {
 public:
  Crc16();
  void reset() { value_ = 0; }
  void update(const std::uint8_t* data, std::size_t n);
  std::uint16_t value() const { return value_; }

  static std::uint16_t of(const void* data, std::size_t n);

 private:
  const std::array<std::uint16_t, 256>& table_;
  std::uint16_t value_ = 0;
};

}  // namespace setup
