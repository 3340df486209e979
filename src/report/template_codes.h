// The codes a form template may carry among its text. Every text run is searched for each of these
// 38 strings, in this order, at its first occurrence; several strings overlap ("##V601" stands six
// times, "##V701" is part of "##V7012") and one occurrence counts for every row it matches.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace report {

enum Code : int {
  kBlockStart = 0,       // "##B"
  kBlockStartEmpty,      // "##b"
  kBlockEnd,             // "##C"
  kPageBreakStart,       // "##P"
  kPageBreakEnd,         // "##S"
  kUpdateCount,          // "##R("
  kDateFormat,           // "##D("
  kFieldCode,            // "#@("
  kEndMarker,            // "@#"
  kNextRecord,           // "#@+"
  kSaveCounter,          // "#@="
  kRestoreCounter,       // "#@!"
  kStepBack,             // "#@<"
  kStepForward,          // "#@>"
  kValueTestOn,          // "##VT1"
  kValueTestOff,         // "##VT0"
  kConditionStart,       // "##E"
  kConditionEnd,         // "##F"
  kSortBlockStart,       // "##I"
  kSortBlockEnd,         // "##J"
  kSortReport,           // "##K("
  kSortRecords,          // "##L("
  kFirstKindMarker,      // "##V100" .. "##VDX4": rows 22..37
  kCodeCount = 38
};

inline constexpr std::array<std::string_view, kCodeCount> kCodeText = {
    "##B",    "##b",    "##C",     "##P",    "##S",    "##R(",   "##D(",   "#@(",    "@#",     "#@+",
    "#@=",    "#@!",    "#@<",     "#@>",    "##VT1",  "##VT0",  "##E",    "##F",    "##I",    "##J",
    "##K(",   "##L(",   "##V100",  "##V101", "##V700", "##V701", "##V702", "##V7012", "##V751", "##V601",
    "##VLX5", "##V204", "##V601",  "##V601", "##V601", "##V601", "##V601", "##VDX4"};

// The data kind a kind-marker row accepts (rows 22..37 accept kinds 0..15 in order).
inline constexpr int kindOfMarkerRow(int row) { return row - kFirstKindMarker; }

}  // namespace report
