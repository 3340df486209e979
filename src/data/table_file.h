// The table export file (.pdb, "Text Datei") that a DDE partner asks for: a header line of the 170
// names "F001".."F170" and one line per record with the values of fields 1..170, separated by
// TAB, every line ended by CR LF.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/field_table.h"

namespace data {

inline constexpr int kTableColumns = 170;
inline constexpr const char* kTableFilterName = "Text Datei";
inline constexpr const char* kTableFilterPattern = "*.pdb";

std::string tableHeaderLine();
// The row of the record in the field table: TAB, CR and LF inside a value become spaces, and a
// value without text is written as one space.
std::string tableRow(const FieldTable& fields);

// The number of rows when the bytes are a valid table file (the exact header with CR only after
// the last name, then rows of exactly 170 cells of 1 to 250 characters with CR after the last;
// LF bytes are skipped); nullopt when not.
std::optional<long> tableRowCount(std::string_view bytes);

// Read table file: the row count of the file, 0 when it is missing or invalid.
long ReadTableFile(const std::string& path);

}  // namespace data
