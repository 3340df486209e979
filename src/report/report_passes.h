// The copy passes over a finished report: sort blocks put in the order of their sort keys, and
// condition blocks that failed cut out. Each pass streams the report into a "$$$" file beside it
// and then moves that file over the report, so the report is never lost: when a pass fails, the
// report stays as it was before the pass.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/record_source.h"

namespace report {

struct ByteRange {
  std::int64_t start = 0;
  std::int64_t end = 0;  // exclusive
};

inline constexpr size_t kMaxSortFields = 10;
inline constexpr size_t kMaxSortBlocks = 100000;
inline constexpr size_t kMaxRemovalRanges = 100000;

// The list after "##K(" or "##L(": "A" or "D" and a field number 1..550, separated by "," and
// closed by ")"; 1 to 10 items, no field twice. False when malformed.
bool ParseSortFields(std::string_view list, std::vector<SortKeySpec>* fields);

// The order of the sort blocks: keys[f][b] is the key of sort field f in block b. Blocks with equal
// keys keep their order.
std::vector<size_t> SortBlockOrder(const std::vector<SortKeySpec>& fields,
                                   const std::vector<std::vector<double>>& keys, size_t blockCount);

// The report's name with its extension replaced by "$$$"; "" when the name has no point.
std::string ScratchPathFor(const std::string& reportPath);

// Writes block order[i] in place of block i. False when anything fails (the report is unchanged).
bool SortPass(const std::string& reportPath, const std::vector<ByteRange>& blocks,
              const std::vector<size_t>& order);
// Copies the report without the bytes of the ranges (in increasing order, not overlapping).
bool RemovalPass(const std::string& reportPath, const std::vector<ByteRange>& ranges);

// Where report positions outside the sort blocks move when the blocks are reordered.
std::vector<ByteRange> MapRangesThroughSort(const std::vector<ByteRange>& ranges,
                                            const std::vector<ByteRange>& blocks,
                                            const std::vector<size_t>& order);

}  // namespace report
