// The copy passes over a finished report: sort blocks put in the order of their sort keys, and
// condition blocks that failed cut out. Each pass streams the filled report into a new "$$$" file
// beside the report (a fresh name, never a planted file), which then takes the place of its input,
// so the report is never lost: when a pass fails, the report stays as it was before the pass.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replacement_file.h"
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

// The report's name with its extension replaced by "$$$"; "" when the name has no point. The pass
// files are named after it, with a unique ending.
std::string ScratchPathFor(const std::string& reportPath);

// Each pass reads the file at input and writes its result into output, a new file beside the
// report (see ScratchPathFor), which the caller moves into place. False when anything fails.
// Writes block order[i] in place of block i.
bool SortPass(const std::string& input, platform::ReplacementFile& output, const std::vector<ByteRange>& blocks,
              const std::vector<size_t>& order);
// Copies the report without the bytes of the ranges (in increasing order, not overlapping).
bool RemovalPass(const std::string& input, platform::ReplacementFile& output, const std::vector<ByteRange>& ranges);

// Where report positions outside the sort blocks move when the blocks are reordered.
std::vector<ByteRange> MapRangesThroughSort(const std::vector<ByteRange>& ranges,
                                            const std::vector<ByteRange>& blocks,
                                            const std::vector<size_t>& order);

}  // namespace report
