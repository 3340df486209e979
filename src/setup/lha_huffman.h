// Canonical Huffman codes as the LHA "-lh5-" format uses them: code lengths of 1 to 16 bits,
// codes handed out in order of length and, within a length, in order of symbol; bits are read
// most significant first. A set of lengths must form a complete code, except for the special
// form of a table with one symbol, which then takes no bits at all.
#pragma once
#include <cstdint>
#include <vector>

namespace setup {

inline constexpr int kMaxCodeBits = 16;

// Reads the member's compressed bytes most significant bit first. Past the end of the data it
// delivers zero bits, as LHA does, but remembers that more bits were taken than there were, so
// that the decoder can refuse a member whose data were cut off.
class ByteInput;
class BitReader {
 public:
  BitReader(ByteInput& in, std::uint64_t dataBytes);

  std::uint32_t peek(int n) {  // n <= 32
    if (count_ < n) refill();
    return n == 0 ? 0 : static_cast<std::uint32_t>(buffer_ >> (64 - n));
  }
  void skip(int n) {
    if (count_ < n) refill();
    buffer_ = n == 64 ? 0 : buffer_ << n;
    count_ -= n;
    consumed_ += static_cast<std::uint64_t>(n);
  }
  std::uint32_t get(int n) {
    std::uint32_t v = peek(n);
    skip(n);
    return v;
  }
  // More bits were taken than the member's data hold.
  bool overrun() const { return consumed_ > available_; }

 private:
  void refill();

  ByteInput& in_;
  std::uint64_t buffer_ = 0;  // next bits at the top
  int count_ = 0;
  std::uint64_t consumed_ = 0;
  std::uint64_t available_;
  std::uint8_t chunk_[4096];
  std::size_t chunkPos_ = 0, chunkLen_ = 0;
  bool inputEnded_ = false;
};

// A decoding table for one alphabet.
class HuffmanTable {
 public:
  // False when the lengths (0 = unused) do not form a complete code of at most 16 bits.
  bool build(const std::uint8_t* lengths, int symbols, int fastBits);
  // The one-symbol form: every decode gives symbol and takes no bits.
  void single(int symbol);
  // The next symbol, or -1 (only possible for a table that was never built).
  int decode(BitReader& bits) const;

 private:
  int fastBits_ = 0;
  int single_ = -1;
  std::vector<std::uint16_t> fast_;  // (length << 10) | symbol, or kLong
  std::uint16_t count_[kMaxCodeBits + 1] = {};
  std::uint32_t first_[kMaxCodeBits + 1] = {};
  std::uint16_t offset_[kMaxCodeBits + 1] = {};
  std::vector<std::uint16_t> sorted_;
  static constexpr std::uint16_t kLong = 0xFFFF;
};

// The codes of a complete set of lengths, in the same canonical order (for the encoder).
std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths);

// Code lengths of at most maxBits for the given symbol frequencies (a Huffman code whose
// frequencies are halved until it fits). Symbols of frequency 0 get length 0. With fewer than two
// used symbols every length is 0 (the caller uses the one-symbol form).
std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& freq, int maxBits);

}  // namespace setup
