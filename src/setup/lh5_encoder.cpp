/*
 * Compresses a byte buffer into the "-lh5-" bit stream that Lh5Decoder reads. encodeLh5 walks the
 * input once and asks MatchFinder for the longest earlier match at each position, with one step of
 * lazy matching, collecting literal and match codes. Each full set of kBlockCodes codes, and the
 * remainder at the end, goes to writeBlock. writeBlock derives length-limited Huffman codes from
 * the block's frequencies, then sends the three tables and the codes. All bits pass through
 * BitWriter, most significant first, into the returned string.
 */
#include "setup/lh5_encoder.h"

#include <algorithm>
#include <vector>

#include "setup/lh5_decoder.h"
#include "setup/lha_huffman.h"

namespace setup {
namespace {

constexpr int kNC = Lh5Decoder::kLiteralLengthSymbols;
constexpr int kNT = Lh5Decoder::kPreTableSymbols;
constexpr int kNP = Lh5Decoder::kPositionSymbols;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 256;
constexpr std::size_t kMaxDistance = 8191;
// A block's code count is sent in 16 bits, so this must stay below 65536.
constexpr std::size_t kBlockCodes = 16384;
constexpr int kHashBits = 15;
constexpr int kChainDepth = 48;

class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void put(int n, std::uint32_t v) {
    for (int i = n - 1; i >= 0; --i) {
      acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((v >> i) & 1));
      if (++count_ == 8) {
        out_.push_back(static_cast<char>(acc_));
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  void finish() {
    if (count_) put(8 - count_, 0);
  }

 private:
  std::string& out_;
  std::uint8_t acc_ = 0;
  int count_ = 0;
};

struct Code {
  std::uint16_t symbol;    // 0..509
  std::uint16_t position;  // distance - 1, for matches
};

// Bit length of j, used as the position symbol; the p - 1 bits under the leading one follow as
// extra bits. E.g. j = 5 (binary 101) gives symbol 3 with extra bits 01.
int positionSymbol(std::uint32_t j) {
  int p = 0;
  while (j) {
    ++p;
    j >>= 1;
  }
  return p;
}

int singleSymbol(const std::vector<std::uint32_t>& freq) {
  for (std::size_t s = 0; s < freq.size(); ++s)
    if (freq[s]) return static_cast<int>(s);
  return 0;
}

// huffmanLengths gives all zeros for fewer than two used symbols; that marks a table to be sent in
// the one-symbol form.
bool isSingle(const std::vector<std::uint8_t>& lengths) {
  return std::all_of(lengths.begin(), lengths.end(), [](std::uint8_t l) { return l == 0; });
}

// Walks the literal/length code lengths in the run form that the pre-table codes.
template <typename Emit>
void runForm(const std::vector<std::uint8_t>& cLen, Emit emit) {
  // Trailing zero lengths are dropped. A length k > 0 becomes symbol k + 2. A zero run of 1 or 2
  // becomes that many symbols 0, a run of 3..18 becomes symbol 1 with count - 3 in 4 bits, and a
  // run of 20 or more becomes symbol 2 with count - 20 in 9 bits. A run of exactly 19 fits none of
  // these, so it is sent as one 0 plus an 18-zero run.
  int n = kNC;
  while (n > 0 && cLen[n - 1] == 0) --n;
  int i = 0;
  while (i < n) {
    int k = cLen[i++];
    if (k != 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    int count = 1;
    while (i < n && cLen[i] == 0) ++i, ++count;
    if (count <= 2) {
      for (int j = 0; j < count; ++j) emit(0, 0, 0);
    } else if (count <= 18) {
      emit(1, 4, count - 3);
    } else if (count == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, 9, count - 20);
    }
  }
}

// Each length goes as 3 bits when it is at most 6, else as k - 4 one bits and a zero (k = 7 gives
// 1110). After the first zeroRunAfter entries, a 2-bit count of the zeros at indices up to 5
// follows and those zeros are skipped; -1 never triggers this.
void writePtLengths(BitWriter& w, const std::vector<std::uint8_t>& lengths, int countBits, int zeroRunAfter) {
  int n = static_cast<int>(lengths.size());
  while (n > 0 && lengths[n - 1] == 0) --n;
  w.put(countBits, static_cast<std::uint32_t>(n));
  int i = 0;
  while (i < n) {
    int k = lengths[i++];
    if (k <= 6) w.put(3, static_cast<std::uint32_t>(k));
    else w.put(k - 3, (1u << (k - 3)) - 2);
    if (i == zeroRunAfter) {
      while (i < 6 && lengths[i] == 0) ++i;
      w.put(2, static_cast<std::uint32_t>(i - 3));
    }
  }
}

void writeBlock(BitWriter& w, const std::vector<Code>& codes) {
  std::vector<std::uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
  for (const auto& c : codes) {
    cFreq[c.symbol]++;
    if (c.symbol >= 256) pFreq[positionSymbol(c.position)]++;
  }
  auto cLen = huffmanLengths(cFreq, 16);
  auto pLen = huffmanLengths(pFreq, 16);
  auto cCode = canonicalCodes(cLen);
  auto pCode = canonicalCodes(pLen);

  w.put(16, static_cast<std::uint32_t>(codes.size()));
  if (!isSingle(cLen)) {
    std::vector<std::uint32_t> tFreq(kNT, 0);
    // The pre-table's frequencies come from a dry run of runForm over the lengths it must carry.
    runForm(cLen, [&](int t, int, int) { tFreq[t]++; });
    auto tLen = huffmanLengths(tFreq, 16);
    auto tCode = canonicalCodes(tLen);
    if (!isSingle(tLen)) {
      writePtLengths(w, tLen, 5, 3);
    } else {
      w.put(5, 0);
      w.put(5, static_cast<std::uint32_t>(singleSymbol(tFreq)));
    }
    int n = kNC;
    while (n > 0 && cLen[n - 1] == 0) --n;
    w.put(9, static_cast<std::uint32_t>(n));
    runForm(cLen, [&](int t, int extraBits, int extra) {
      w.put(tLen[t], tCode[t]);
      if (extraBits) w.put(extraBits, static_cast<std::uint32_t>(extra));
    });
  } else {
    // One-symbol literal table: pre-table count and symbol both 0, then count 0 and the symbol in
    // 9 bits; its code length stays 0, so its codes below take no bits.
    w.put(5, 0);
    w.put(5, 0);
    w.put(9, 0);
    w.put(9, static_cast<std::uint32_t>(singleSymbol(cFreq)));
  }
  if (!isSingle(pLen)) {
    writePtLengths(w, pLen, 4, -1);
  } else {
    w.put(4, 0);
    w.put(4, static_cast<std::uint32_t>(singleSymbol(pFreq)));
  }
  for (const auto& c : codes) {
    w.put(cLen[c.symbol], cCode[c.symbol]);
    if (c.symbol < 256) continue;
    int p = positionSymbol(c.position);
    w.put(pLen[p], pCode[p]);
    if (p > 1) w.put(p - 1, c.position - (1u << (p - 1)));
  }
}

// head_ holds the latest position per hash and prev_ the previous one with the same hash, indexed
// by position modulo the ring size, so slots are reused every 8192 positions. The walk in longest
// stops at the first candidate that is not before pos or lies beyond kMaxDistance.
class MatchFinder {
 public:
  MatchFinder(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size), head_(std::size_t{1} << kHashBits, -1), prev_(Lh5Decoder::kRingSize, -1) {}

  // Adds position pos to the chains (needs 3 bytes from pos).
  void insert(std::size_t pos) {
    if (pos + kMinMatch > size_) return;
    std::uint32_t h = hash(pos);
    prev_[pos & (Lh5Decoder::kRingSize - 1)] = head_[h];
    head_[h] = static_cast<std::int64_t>(pos);
  }

  // The longest earlier match for pos (length 0 when none of at least 3 bytes).
  std::size_t longest(std::size_t pos, std::size_t& distance) const {
    std::size_t best = 0;
    if (pos + kMinMatch > size_) return 0;
    std::size_t limit = std::min(kMaxMatch, size_ - pos);
    std::int64_t cand = head_[hash(pos)];
    for (int depth = 0; cand >= 0 && depth < kChainDepth; ++depth) {
      std::size_t c = static_cast<std::size_t>(cand);
      if (c >= pos || pos - c > kMaxDistance) break;
      // A candidate can only beat best if it also matches at index best, so that byte is tested
      // before the full comparison.
      if (data_[c + best] == data_[pos + best]) {
        std::size_t len = 0;
        while (len < limit && data_[c + len] == data_[pos + len]) ++len;
        if (len > best) {
          best = len;
          distance = pos - c;
          if (len == limit) break;
        }
      }
      cand = prev_[c & (Lh5Decoder::kRingSize - 1)];
    }
    return best >= kMinMatch ? best : 0;
  }

 private:
  std::uint32_t hash(std::size_t pos) const {
    std::uint32_t v = (static_cast<std::uint32_t>(data_[pos]) << 16) | (data_[pos + 1] << 8) | data_[pos + 2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::vector<std::int64_t> head_;
  std::vector<std::int64_t> prev_;
};

}  // namespace

std::string encodeLh5(const std::uint8_t* data, std::size_t size) {
  std::string out;
  BitWriter w(out);
  MatchFinder finder(data, size);
  std::vector<Code> block;
  block.reserve(kBlockCodes);
  auto emit = [&](Code c) {
    block.push_back(c);
    if (block.size() == kBlockCodes) {
      writeBlock(w, block);
      block.clear();
    }
  };
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t distance = 0;
    std::size_t len = finder.longest(pos, distance);
    if (len > 0 && len < kMaxMatch && pos + 1 < size) {
      // One step of lazy matching: a longer match at the next byte is worth a literal.
      finder.insert(pos);
      std::size_t nextDistance = 0;
      std::size_t next = finder.longest(pos + 1, nextDistance);
      if (next > len) {
        emit({data[pos], 0});
        ++pos;
        continue;  // pos is in the chains already; the next round finds the same match
      }
      // Length 3..256 maps to symbol 256..509, and distance 1..8191 to 0..8190; pos itself was
      // inserted above.
      emit({static_cast<std::uint16_t>(len + 253), static_cast<std::uint16_t>(distance - 1)});
      for (std::size_t k = 1; k < len; ++k) finder.insert(pos + k);
      pos += len;
      continue;
    }
    // Only a 256-byte match gets here, since any match leaves pos + 1 < size; pos has not been
    // inserted yet.
    if (len > 0) {
      emit({static_cast<std::uint16_t>(len + 253), static_cast<std::uint16_t>(distance - 1)});
      for (std::size_t k = 0; k < len; ++k) finder.insert(pos + k);
      pos += len;
      continue;
    }
    emit({data[pos], 0});
    finder.insert(pos);
    ++pos;
  }
  if (!block.empty()) writeBlock(w, block);
  w.finish();
  return out;
}

}  // namespace setup
