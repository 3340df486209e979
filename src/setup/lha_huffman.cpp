/*
 * Implements the bit reading, table decoding and code construction shared by the "-lh5-" decoder
 * and encoder. BitReader keeps up to 64 bits top-aligned in buffer_, refilled from 4096-byte
 * chunks of the ByteInput. HuffmanTable::build turns a length set into canonical first codes, a
 * symbol list sorted by length, and a direct lookup on the first fastBits bits. decode uses that
 * lookup and falls back to a search by length. On the encoding side, huffmanLengths and
 * canonicalCodes produce the same canonical numbering from frequencies.
 */
#include "setup/lha_huffman.h"

#include <algorithm>
#include <queue>

#include "setup/lh5_decoder.h"

namespace setup {

BitReader::BitReader(ByteInput& in, std::uint64_t dataBytes) : in_(in), available_(dataBytes * 8) {}

void BitReader::refill() {
  // Tops the buffer up to more than 56 bits, so a peek of up to 32 bits never comes up short. Past
  // the end of the input, zero bytes are shifted in, while overrun() compares the bits actually
  // taken.
  while (count_ <= 56) {
    std::uint8_t byte = 0;
    if (chunkPos_ == chunkLen_ && !inputEnded_) {
      chunkLen_ = in_.read(chunk_, sizeof chunk_);
      chunkPos_ = 0;
      if (chunkLen_ == 0) inputEnded_ = true;
    }
    if (chunkPos_ < chunkLen_) byte = chunk_[chunkPos_++];
    buffer_ |= static_cast<std::uint64_t>(byte) << (56 - count_);
    count_ += 8;
  }
}

bool HuffmanTable::build(const std::uint8_t* lengths, int symbols, int fastBits) {
  single_ = -1;
  fastBits_ = fastBits;
  std::fill(std::begin(count_), std::end(count_), 0);
  for (int s = 0; s < symbols; ++s) {
    if (lengths[s] > kMaxCodeBits) return false;
    count_[lengths[s]]++;
  }
  count_[0] = 0;
  std::uint32_t kraft = 0;
  // The Kraft sum, scaled by 2^16, must be exactly 2^16 for a complete code: lengths 1, 2, 2 give
  // 32768 + 16384 + 16384. An all-zero set sums to 0 and fails, so one-symbol tables use single().
  for (int len = 1; len <= kMaxCodeBits; ++len) kraft += static_cast<std::uint32_t>(count_[len]) << (kMaxCodeBits - len);
  if (kraft != (1u << kMaxCodeBits)) return false;

  std::uint32_t code = 0;
  std::uint16_t offset = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    first_[len] = code;
    offset_[len] = offset;
    code = (code + count_[len]) << 1;
    offset = static_cast<std::uint16_t>(offset + count_[len]);
  }
  sorted_.assign(offset, 0);
  std::uint16_t fill[kMaxCodeBits + 1];
  std::copy(std::begin(offset_), std::end(offset_), fill);
  for (int s = 0; s < symbols; ++s)
    if (lengths[s]) sorted_[fill[lengths[s]]++] = static_cast<std::uint16_t>(s);

  // Each code of length len <= fastBits fills the 2^(fastBits - len) entries that begin with it,
  // storing the length from bit 10 up and the symbol below it (510 symbols fit in 10 bits).
  fast_.assign(std::size_t{1} << fastBits, kLong);
  std::uint32_t next[kMaxCodeBits + 1];
  std::copy(std::begin(first_), std::end(first_), next);
  for (int s = 0; s < symbols; ++s) {
    int len = lengths[s];
    if (len == 0 || len > fastBits) {
      if (len) next[len]++;
      continue;
    }
    std::uint32_t c = next[len]++;
    std::uint32_t from = c << (fastBits - len), n = 1u << (fastBits - len);
    for (std::uint32_t k = 0; k < n; ++k) fast_[from + k] = static_cast<std::uint16_t>((len << 10) | s);
  }
  return true;
}

void HuffmanTable::single(int symbol) {
  single_ = symbol;
  fast_.clear();
}

int HuffmanTable::decode(BitReader& bits) const {
  if (single_ >= 0) return single_;
  if (fast_.empty()) return -1;
  std::uint32_t v = bits.peek(kMaxCodeBits);
  std::uint16_t e = fast_[v >> (kMaxCodeBits - fastBits_)];
  if (e != kLong) {
    bits.skip(e >> 10);
    return e & 0x3FF;
  }
  for (int len = fastBits_ + 1; len <= kMaxCodeBits; ++len) {
    std::uint32_t code = v >> (kMaxCodeBits - len);
    // Unsigned wrap-around makes a code below first_[len] fail as well; a hit indexes sorted_ by
    // its offset within its length.
    if (code - first_[len] < count_[len]) {
      bits.skip(len);
      return sorted_[offset_[len] + (code - first_[len])];
    }
  }
  return -1;
}

std::vector<std::uint16_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  // Same numbering as build, so encoder and decoder agree on every code; zero lengths keep code 0
  // and are never written.
  std::uint32_t count[kMaxCodeBits + 2] = {}, next[kMaxCodeBits + 2] = {};
  for (auto l : lengths) count[l]++;
  count[0] = 0;
  std::uint32_t code = 0;
  for (int len = 1; len <= kMaxCodeBits; ++len) {
    next[len] = code;
    code = (code + count[len]) << 1;
  }
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s)
    if (lengths[s]) codes[s] = static_cast<std::uint16_t>(next[lengths[s]]++);
  return codes;
}

namespace {

// Plain Huffman lengths (unbounded) from a heap of subtrees.
std::vector<std::uint8_t> plainLengths(const std::vector<std::uint32_t>& freq, int& maxLen) {
  struct Node {
    std::uint64_t weight;
    int left, right;  // -1 for a leaf
  };
  std::vector<Node> nodes;
  using Item = std::pair<std::uint64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  std::vector<int> leafOf(freq.size(), -1);
  for (std::size_t s = 0; s < freq.size(); ++s)
    if (freq[s]) {
      leafOf[s] = static_cast<int>(nodes.size());
      nodes.push_back({freq[s], -1, -1});
      heap.push({freq[s], leafOf[s]});
    }
  while (heap.size() > 1) {
    auto a = heap.top();
    heap.pop();
    auto b = heap.top();
    heap.pop();
    nodes.push_back({a.first + b.first, a.second, b.second});
    heap.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
  }
  std::vector<int> depth(nodes.size(), 0);
  // A merged node is appended after both of its children, so walking back from the last node (the
  // root) sets each parent's depth before its children are reached.
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i)
    if (nodes[i].left >= 0) {
      depth[nodes[i].left] = depth[i] + 1;
      depth[nodes[i].right] = depth[i] + 1;
    }
  std::vector<std::uint8_t> lengths(freq.size(), 0);
  maxLen = 0;
  for (std::size_t s = 0; s < freq.size(); ++s)
    if (leafOf[s] >= 0) {
      lengths[s] = static_cast<std::uint8_t>(std::min(depth[leafOf[s]], 255));
      maxLen = std::max(maxLen, depth[leafOf[s]]);
    }
  return lengths;
}

}  // namespace

std::vector<std::uint8_t> huffmanLengths(const std::vector<std::uint32_t>& freq, int maxBits) {
  int used = 0;
  for (auto f : freq) used += f ? 1 : 0;
  if (used < 2) return std::vector<std::uint8_t>(freq.size(), 0);
  std::vector<std::uint32_t> f = freq;
  // Halving with rounding up keeps every used symbol at least 1. Once all frequencies are 1, the
  // tree is balanced at no more than 9 levels for 510 symbols, so the loop ends for any maxBits of
  // 9 or more.
  for (;;) {
    int maxLen = 0;
    auto lengths = plainLengths(f, maxLen);
    if (maxLen <= maxBits) return lengths;
    for (auto& x : f)
      if (x) x = (x + 1) / 2;  // flatter frequencies give a shallower tree; never 0
  }
}

}  // namespace setup
