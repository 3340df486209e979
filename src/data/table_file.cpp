/*
 * Writes and checks the table export file. tableHeaderLine and tableRow build lines of
 * kTableColumns TAB-separated cells closed by CR LF, and tableRowCount parses such bytes back,
 * checking the exact header and counting the rows. ReadTableFile loads a file and reports that
 * count, turning a missing or invalid file into 0.
 */
#include "data/table_file.h"

#include <cstdio>

#include "platform/files.h"

namespace data {

std::string tableHeaderLine() {
  std::string line;
  char name[8];
  for (int i = 1; i <= kTableColumns; ++i) {
    std::snprintf(name, sizeof name, "F%03d", i);
    line += name;
    line += i < kTableColumns ? '\t' : '\r';
  }
  line += '\n';
  return line;
}

std::string tableRow(const FieldTable& fields) {
  std::string row;
  for (int n = 1; n <= kTableColumns; ++n) {
    std::string_view value = fields.get(n);
    if (value.empty()) {
      // tableRowCount rejects an empty cell in a row, so an empty value becomes a single space.
      row += ' ';
    } else {
      for (char c : value) row += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    row += n < kTableColumns ? '\t' : '\r';
  }
  row += '\n';
  return row;
}

std::optional<long> tableRowCount(std::string_view bytes) {
  size_t pos = 0;
  // The next byte that is not LF; -1 at the end.
  auto next = [&]() -> int {
    while (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    // LF bytes anywhere are skipped, so the end of a line is known only by the CR after its last
    // cell.
    return pos < bytes.size() ? static_cast<unsigned char>(bytes[pos++]) : -1;
  };
  // One cell up to its separator, which must be TAB (not last) or CR (last).
  auto cell = [&](std::string& text, bool last) -> bool {
    text.clear();
    for (;;) {
      int c = next();
      if (c < 0) return false;
      if (c == '\t' || c == '\r') {
        // A TAB ending the last cell, or a CR ending an earlier one, makes the whole file invalid.
        return c == (last ? '\r' : '\t');
      }
      if (text.size() > kMaxValueLength) return false;
      text.push_back(static_cast<char>(c));
    }
  };
  std::string text;
  char name[8];
  for (int i = 1; i <= kTableColumns; ++i) {
    std::snprintf(name, sizeof name, "F%03d", i);
    if (!cell(text, i == kTableColumns) || text != name) return std::nullopt;
  }
  long rows = 0;
  for (;;) {
    while (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    if (pos >= bytes.size()) return rows;
    for (int i = 1; i <= kTableColumns; ++i)
      if (!cell(text, i == kTableColumns) || text.empty() || text.size() > kMaxValueLength) return std::nullopt;
    ++rows;
  }
}

long ReadTableFile(const std::string& path) {
  auto bytes = platform::readFile(path);
  if (!bytes) return 0;
  return tableRowCount(*bytes).value_or(0);
}

}  // namespace data
