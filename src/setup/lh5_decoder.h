// The decoder of the LHA methods "-lh5-" and "-lh4-": a sliding dictionary with static Huffman
// coding, in blocks. Each block starts with the number of codes it holds (16 bits), the pre-table
// (19 symbols) through which the code lengths of the literal/length alphabet (510 symbols) are
// sent, and the position table (up to 14 entries). Codes 0 to 255 are bytes, 256 and above copy
// code - 253 bytes from a distance given by the position table. Both methods are decoded with the
// "-lh5-" parameters and an 8 KB ring, which also holds the output.
#pragma once
#include <cstddef>
#include <cstdint>

#include "setup/lha_huffman.h"

namespace setup {

// Where the decoder takes a member's compressed bytes from.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Up to n bytes into buf; 0 at the end of the data (or when reading failed).
  virtual std::size_t read(std::uint8_t* buf, std::size_t n) = 0;
};

// Bytes already in memory.
class MemoryInput : public ByteInput {
 public:
  MemoryInput(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  std::size_t read(std::uint8_t* buf, std::size_t n) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

class Lh5Decoder {
 public:
  static constexpr std::size_t kRingSize = 8192;
  static constexpr int kLiteralLengthSymbols = 510;  // 256 bytes + match lengths 3..256
  static constexpr int kPreTableSymbols = 19;
  static constexpr int kPositionSymbols = 14;

  enum class Result {
    Ok,
    BadTable,  // a code-length set that does not form a complete code
    BadData,   // codes beyond the member's data
  };

  // compressedSize: how many bytes of the input belong to the member.
  Lh5Decoder(ByteInput& in, std::uint64_t compressedSize);

  // The next n bytes of the member.
  Result decode(std::uint8_t* out, std::size_t n);

 private:
  Result readBlockHeader();
  Result readPreOrPositionTable(int symbols, int countBits, int zeroRunAfter, HuffmanTable& table);
  Result readLiteralLengthTable();

  BitReader bits_;
  HuffmanTable preTable_, literalTable_, positionTable_;
  std::uint8_t ring_[kRingSize];
  std::uint32_t pos_ = 0;
  std::uint32_t blockCodesLeft_ = 0;
  std::uint32_t copyLeft_ = 0;
  std::uint32_t copyFrom_ = 0;
};

}  // namespace setup
