// The CRC-16 that LHA archives carry for every member: the reflected polynomial 0xA001, starting
// from 0, over the uncompressed bytes. Eight bytes are folded in per step (slicing by 8): the
// unpacker runs it over every byte it writes, and the byte-at-a-time loop was nearly half its time.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace setup {

class Crc16 {
 public:
  // tables[0] is the classic byte table; tables[k] advances a byte that still has k bytes after it.
  using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

  Crc16();
  void reset() { value_ = 0; }
  void update(const std::uint8_t* data, std::size_t n);
  std::uint16_t value() const { return value_; }

  static std::uint16_t of(const void* data, std::size_t n);

 private:
  const Tables& tables_;
  std::uint16_t value_ = 0;
};

}  // namespace setup
