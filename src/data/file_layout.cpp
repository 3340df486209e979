/*
 * Splits a data file image into a parsed header and the offsets of its record lines, matching the
 * header against the known type codes.
 */
#include "data/file_layout.h"

namespace data {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

const TypeCode& typeCodeFor(std::string_view code) {
  for (const auto& t : kTypeCodes)
    if (code == t.code) return t;
  return kTypeCodes[2];
}

}  // namespace

std::optional<Header> parseHeader(std::string_view line) {
  Header h;
  // Checked before the loop: a header starting with this code takes the VDE0701 type and reads no
  // version.
  if (startsWith(line, kCodeVde0701X)) {
    h.type = &typeCodeFor("VDE0701");
    return h;
  }
  // The first code in table order that prefixes the line wins.
  for (const auto& t : kTypeCodes) {
    std::string_view code = t.code;
    if (!startsWith(line, code)) continue;
    h.type = &t;
    if (line.size() > code.size() && line[code.size()] == ',') {
      for (size_t i = code.size() + 1; i < line.size() && h.version.size() < kMaxVersionLength; ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20) break;
        h.version.push_back(line[i]);
      }
    }
    return h;
  }
  return std::nullopt;
}

SplitImage splitImage(std::string_view image, size_t maxRecords) {
  SplitImage out;
  const char* data = image.data();
  size_t size = image.size();
  size_t i = 0;
  bool first = true;
  while (i < size) {
    while (i < size && (data[i] == '\r' || data[i] == '\n')) ++i;
    if (i >= size) break;
    size_t start = i;
    i = static_cast<size_t>(findLineEnd(data + start, data + size) - data);
    std::string_view line(data + start, i - start);
    if (first) {
      out.header = parseHeader(line);
      // A bad first line ends the split with no records taken.
      if (!out.header) return out;
      first = false;
      continue;
    }
    if (out.records.size() >= maxRecords) {
      ++out.droppedRecords;
      continue;
    }
    out.records.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(line.size())});
  }
  return out;
}

}  // namespace data
