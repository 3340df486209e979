/*
 * Decodes an LHA lh5 compressed stream. A bit reader over a ByteInput feeds three Huffman tables,
 * which are read at the start of each block. decode turns literal and match codes into bytes
 * through a ring-buffer dictionary. The pending copy, the codes left in the block and the ring
 * position are kept between calls, so the caller can take the output in pieces of any size. A
 * damaged stream returns BadTable or BadData.
 */
#include "setup/lh5_decoder.h"

#include <algorithm>
#include <cstring>

namespace setup {
namespace {

// Ring positions are masked rather than wrapped, so pos_ and copyFrom_ may grow past the ring
// size.
constexpr std::uint32_t kRingMask = Lh5Decoder::kRingSize - 1;
constexpr int kLiteralCountBits = 9;
constexpr int kPreCountBits = 5;
constexpr int kPositionCountBits = 4;

}  // namespace

// Copies at most what remains, and returns 0 once the input is used up.
std::size_t MemoryInput::read(std::uint8_t* buf, std::size_t n) {
  std::size_t k = std::min(n, size_ - pos_);
  if (k) std::memcpy(buf, data_ + pos_, k);
  pos_ += k;
  return k;
}

Lh5Decoder::Lh5Decoder(ByteInput& in, std::uint64_t compressedSize) : bits_(in, compressedSize) {
  // LHA fills the dictionary with spaces; only a damaged stream ever reads them.
  std::memset(ring_, ' ', sizeof ring_);
}

// A count of 0 means a one-symbol table, whose symbol follows in countBits bits.
Lh5Decoder::Result Lh5Decoder::readPreOrPositionTable(int symbols, int countBits, int zeroRunAfter,
                                                      HuffmanTable& table) {
  int n = static_cast<int>(bits_.get(countBits));
  if (n == 0) {
    int symbol = static_cast<int>(bits_.get(countBits));
    if (symbol >= symbols) return Result::BadTable;
    table.single(symbol);
    return Result::Ok;
  }
  if (n > symbols) return Result::BadTable;
  std::uint8_t lengths[kPreTableSymbols] = {};
  int i = 0;
  while (i < n) {
    // Lengths 0 to 6 take 3 bits. For 7 and up, each further 1 bit adds 1 and a 0 ends the run.
    // Example: "1110" is 7 and takes 4 bits, and "111110" is 9 and takes 6, which is len - 3.
    int len = static_cast<int>(bits_.peek(3));
    if (len == 7) {
      // 7 and longer: "111" followed by one more 1 per step and a closing 0.
      std::uint32_t window = bits_.peek(16);
      for (std::uint32_t mask = 1u << 12; mask & window; mask >>= 1) ++len;
      if (len > kMaxCodeBits) return Result::BadTable;
      bits_.skip(len - 3);
    } else {
      bits_.skip(3);
    }
    lengths[i++] = static_cast<std::uint8_t>(len);
    // Only the pre-table passes 3 here: after its third length, 2 bits give 0 to 3 zero lengths.
    // The position table passes -1, so this never fires for it.
    if (i == zeroRunAfter) {
      int zeros = static_cast<int>(bits_.get(2));
      if (i + zeros > symbols) return Result::BadTable;
      while (zeros-- > 0) lengths[i++] = 0;
    }
  }
  if (bits_.overrun()) return Result::BadData;
  return table.build(lengths, symbols, 8) ? Result::Ok : Result::BadTable;
}

Lh5Decoder::Result Lh5Decoder::readLiteralLengthTable() {
  int n = static_cast<int>(bits_.get(kLiteralCountBits));
  if (n == 0) {
    int symbol = static_cast<int>(bits_.get(kLiteralCountBits));
    if (symbol >= kLiteralLengthSymbols) return Result::BadTable;
    literalTable_.single(symbol);
    return Result::Ok;
  }
  if (n > kLiteralLengthSymbols) return Result::BadTable;
  std::uint8_t lengths[kLiteralLengthSymbols] = {};
  int i = 0;
  while (i < n) {
    int c = preTable_.decode(bits_);
    if (c < 0) return Result::BadTable;
    // Pre-table code 0 is one zero length, 1 gives 3 to 18 zeros from 4 bits, and 2 gives 20 to
    // 531 zeros from 9 bits. Codes of 3 and above are lengths of c - 2.
    if (c <= 2) {
      int zeros = c == 0 ? 1 : c == 1 ? static_cast<int>(bits_.get(4)) + 3 : static_cast<int>(bits_.get(9)) + 20;
      if (i + zeros > kLiteralLengthSymbols) return Result::BadTable;
      while (zeros-- > 0) lengths[i++] = 0;
    } else {
      lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
    if (bits_.overrun()) return Result::BadData;
  }
  return literalTable_.build(lengths, kLiteralLengthSymbols, 12) ? Result::Ok : Result::BadTable;
}

Lh5Decoder::Result Lh5Decoder::readBlockHeader() {
  std::uint32_t count = bits_.get(16);
  // A count of 0 stands for 65536 codes, as the 16-bit counter of LHA wraps.
  blockCodesLeft_ = count ? count : 0x10000;
  if (auto r = readPreOrPositionTable(kPreTableSymbols, kPreCountBits, 3, preTable_); r != Result::Ok) return r;
  if (auto r = readLiteralLengthTable(); r != Result::Ok) return r;
  if (auto r = readPreOrPositionTable(kPositionSymbols, kPositionCountBits, -1, positionTable_); r != Result::Ok)
    return r;
  return bits_.overrun() ? Result::BadData : Result::Ok;
}

// A match longer than the space left in out stays in copyLeft_ and continues on the next call.
Lh5Decoder::Result Lh5Decoder::decode(std::uint8_t* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (copyLeft_ > 0) {
      std::uint32_t k = static_cast<std::uint32_t>(std::min<std::size_t>(copyLeft_, n - done));
      // Bytes are copied one at a time, so a match that overlaps its own output repeats it:
      // distance 0 and length 5 after "a" give "aaaaa".
      for (std::uint32_t j = 0; j < k; ++j) {
        std::uint8_t b = ring_[copyFrom_++ & kRingMask];
        ring_[pos_++ & kRingMask] = b;
        out[done++] = b;
      }
      copyLeft_ -= k;
      continue;
    }
    if (blockCodesLeft_ == 0)
      if (auto r = readBlockHeader(); r != Result::Ok) return r;
    int c = literalTable_.decode(bits_);
    if (c < 0) return Result::BadData;
    --blockCodesLeft_;
    // Codes below 256 are literal bytes. Codes of 256 and up are matches of length c - 253, so 256
    // gives the shortest match, 3 bytes.
    if (c < 256) {
      ring_[pos_++ & kRingMask] = static_cast<std::uint8_t>(c);
      out[done++] = static_cast<std::uint8_t>(c);
    } else {
      int p = positionTable_.decode(bits_);
      if (p < 0) return Result::BadData;
      std::uint32_t distance = static_cast<std::uint32_t>(p);
      // Position codes 0 and 1 are the distance itself. For p > 1, p - 1 extra bits are added to
      // 2^(p-1): p = 4 gives distances 8 to 15.
      if (p > 1) distance = (1u << (p - 1)) + bits_.get(p - 1);
      copyLeft_ = static_cast<std::uint32_t>(c - 253);
      copyFrom_ = pos_ - distance - 1;
    }
    if (bits_.overrun()) return Result::BadData;
  }
  return Result::Ok;
}

}  // namespace setup
