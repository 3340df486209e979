/*
 * Implements the report's copy passes and the values they need. ParseSortFields turns a sort list
 * into key fields, and SortBlockOrder turns those fields and the per-block keys into a block
 * order. SortPass then streams the report with the blocks in that order, and RemovalPass streams
 * it without the given byte ranges. MapRangesThroughSort moves ranges noted before the sort to
 * where they land after it, so a removal can follow a sort. Each pass runs through runPass, which
 * opens the input and writes through a duplicate of the output's descriptor.
 */
#include "report/report_passes.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "platform/paths.h"

namespace report {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies count bytes from in (at its position) to out.
bool copyBytes(std::FILE* in, std::FILE* out, std::int64_t count) {
  char buffer[65536];
  while (count > 0) {
    size_t want = static_cast<size_t>(std::min<std::int64_t>(count, sizeof buffer));
    size_t got = std::fread(buffer, 1, want, in);
    if (got != want) return false;
    if (std::fwrite(buffer, 1, got, out) != got) return false;
    count -= static_cast<std::int64_t>(got);
  }
  return true;
}

// Reads past count bytes: a short cut is read through the stream's buffer instead of seeking, which
// would throw the buffer away once per condition block.
bool skipBytes(std::FILE* in, std::int64_t count) {
  char buffer[4096];
  // A cut longer than the stack buffer is seeked over, since reading it through would take more
  // than one read.
  if (count > static_cast<std::int64_t>(sizeof buffer)) return std::fseek(in, static_cast<long>(count), SEEK_CUR) == 0;
  return std::fread(buffer, 1, static_cast<size_t>(count), in) == static_cast<size_t>(count);
}

bool copyRest(std::FILE* in, std::FILE* out) {
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, got, out) != got) return false;
  return !std::ferror(in);
}

// Opens the input and the pass's output, runs body. The output stays open for the caller to move
// into place.
template <typename Body>
bool runPass(const std::string& input, platform::ReplacementFile& output, Body body) {
  if (!output.isOpen()) return false;
  std::FILE* in = std::fopen(input.c_str(), "rb");
  if (!in) return false;
  // Writing through a duplicate means closing the stream closes only the copy, so the caller's
  // ReplacementFile keeps its own descriptor open to move the file.
  int outFd = ::dup(output.fd());
  std::FILE* out = outFd >= 0 ? ::fdopen(outFd, "wb") : nullptr;
  if (!out) {
    if (outFd >= 0) ::close(outFd);
    std::fclose(in);
    return false;
  }
  std::int64_t size = 0;
  // The size bounds the ranges the bodies accept; when the end cannot be found it stays 0, and any
  // non-empty range then fails.
  if (std::fseek(in, 0, SEEK_END) == 0) size = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  bool ok = body(in, out, size);
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

}  // namespace

// For example, "A3,D12)" gives {3, +1} and {12, -1}. On failure, fields may keep the items read so
// far.
bool ParseSortFields(std::string_view list, std::vector<SortKeySpec>* fields) {
  fields->clear();
  size_t i = 0;
  for (;;) {
    if (i >= list.size() || (list[i] != 'A' && list[i] != 'D')) return false;
    SortKeySpec spec;
    spec.direction = list[i++] == 'A' ? 1 : -1;
    if (i >= list.size() || !isDigit(list[i])) return false;
    long n = 0;
    while (i < list.size() && isDigit(list[i]) && n <= kMaxField) n = n * 10 + (list[i++] - '0');
    if (n < 1 || n > kMaxField) return false;
    spec.field = static_cast<int>(n);
    for (const auto& f : *fields)
      if (f.field == spec.field) return false;
    fields->push_back(spec);
    // The check follows the push, so the eleventh item fails the whole list.
    if (fields->size() > kMaxSortFields) return false;
    if (i < list.size() && list[i] == ',') {
      ++i;
      continue;
    }
    // Text after the closing ")" is not looked at.
    return i < list.size() && list[i] == ')';
  }
}

std::vector<size_t> SortBlockOrder(const std::vector<SortKeySpec>& fields,
                                   const std::vector<std::vector<double>>& keys, size_t blockCount) {
  std::vector<size_t> order(blockCount);
  std::iota(order.begin(), order.end(), 0);
  // A missing key reads as 0.0.
  auto key = [&](size_t f, size_t b) { return f < keys.size() && b < keys[f].size() ? keys[f][b] : 0.0; };
  // A stable sort gives the same order as exchanging neighbours, in n log n.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    for (size_t f = 0; f < fields.size(); ++f) {
      double ka = key(f, a), kb = key(f, b);
      // The first sort field whose keys differ decides; equal keys in every field keep the input
      // order.
      if (ka != kb) return fields[f].direction > 0 ? ka < kb : ka > kb;
    }
    return false;
  });
  return order;
}

std::string ScratchPathFor(const std::string& reportPath) {
  std::string name = platform::fileNamePart(reportPath);
  size_t point = name.rfind('.');
  // Callers get an empty path for a report name without a point and must not use it as a file
  // name.
  if (point == std::string::npos) return {};
  return platform::dirPart(reportPath) + name.substr(0, point) + ".$$$";
}

bool SortPass(const std::string& input, platform::ReplacementFile& output, const std::vector<ByteRange>& blocks,
              const std::vector<size_t>& order) {
  if (order.size() != blocks.size()) return false;
  return runPass(input, output, [&](std::FILE* in, std::FILE* out, std::int64_t size) {
    std::int64_t cursor = 0;
    for (const auto& b : blocks) {
      // All blocks are checked before any byte is written: they must be in increasing order, must
      // not overlap, and must lie inside the file.
      if (b.start < cursor || b.end < b.start || b.end > size) return false;
      cursor = b.end;
    }
    cursor = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
      // A fresh seek is needed for each slot, because copying the moved block leaves the stream
      // somewhere else.
      if (std::fseek(in, static_cast<long>(cursor), SEEK_SET) != 0) return false;
      if (!copyBytes(in, out, blocks[i].start - cursor)) return false;
      const ByteRange& moved = blocks[order[i]];
      if (std::fseek(in, static_cast<long>(moved.start), SEEK_SET) != 0) return false;
      if (!copyBytes(in, out, moved.end - moved.start)) return false;
      // With blocks [10,20) and [30,35) and order {1,0}, this writes bytes 0..10, then 30..35,
      // then 20..30, then 10..20, and copyRest adds everything from 35 on.
      cursor = blocks[i].end;
    }
    if (std::fseek(in, static_cast<long>(cursor), SEEK_SET) != 0) return false;
    return copyRest(in, out);
  });
}

bool RemovalPass(const std::string& input, platform::ReplacementFile& output, const std::vector<ByteRange>& ranges) {
  return runPass(input, output, [&](std::FILE* in, std::FILE* out, std::int64_t size) {
    std::int64_t cursor = 0;
    for (const auto& r : ranges) {
      // Ranges are checked as they come, so a bad range ends the pass with false after part of the
      // output is already written.
      if (r.start < cursor || r.end < r.start || r.end > size) return false;
      if (!copyBytes(in, out, r.start - cursor)) return false;
      if (!skipBytes(in, r.end - r.start)) return false;
      cursor = r.end;
    }
    return copyRest(in, out);
  });
}

std::vector<ByteRange> MapRangesThroughSort(const std::vector<ByteRange>& ranges,
                                            const std::vector<ByteRange>& blocks,
                                            const std::vector<size_t>& order) {
  // Slot i of the sorted report holds block order[i]; everything after slot i moves by the
  // difference of the lengths.
  std::vector<std::int64_t> shiftAfter(blocks.size());
  std::int64_t shift = 0;
  for (size_t i = 0; i < blocks.size() && i < order.size(); ++i) {
    const ByteRange& moved = blocks[order[i]];
    // With blocks [10,20) and [30,35) and order {1,0}, slot 0 takes 5 bytes instead of 10, so the
    // shift is -5; slot 1 takes 10 instead of 5, which brings it back to 0.
    shift += (moved.end - moved.start) - (blocks[i].end - blocks[i].start);
    shiftAfter[i] = shift;
  }
  auto map = [&](std::int64_t pos) {
    // This finds the first block that ends after pos, so position 25 in the example has one block
    // before it and maps to 20. A position equal to a block's end counts as after that block.
    auto after = std::upper_bound(blocks.begin(), blocks.end(), pos,
                                  [](std::int64_t p, const ByteRange& b) { return p < b.end; });
    size_t before = static_cast<size_t>(after - blocks.begin());  // blocks that end at or before pos
    return before == 0 ? pos : pos + shiftAfter[before - 1];
  };
  std::vector<ByteRange> out;
  for (const auto& r : ranges) out.push_back({map(r.start), map(r.end)});
  return out;
}

}  // namespace report
