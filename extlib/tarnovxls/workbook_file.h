// The workbooks of the stand-in: Office Open XML spreadsheets (.xlsx; the templates ".xfr" are the
// same format). A workbook carries its kind marker ("##V701", ...) and its template generation as
// custom document properties "TNVKind" and "TNVGeneration"; its sheet "Daten" has a header row
// "F001".."F170" and one row per record with the values of fields 1 to 170.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tnvxls {

inline constexpr int kColumns = 170;
inline constexpr int kCurrentGeneration = 2;

// One record: field number -> text.
using Record = std::map<int, std::string>;

struct Workbook {
  std::string kind;     // the kind marker
  int generation = 0;
  std::vector<Record> records;
};

// Reads a workbook; *error receives a negative code when it cannot (-101 not openable, -501 not a
// workbook of ours).
std::optional<Workbook> readWorkbook(const std::string& path, int* error);

// Writes the workbook through a temporary name beside path, then renames it over path.
bool writeWorkbook(const std::string& path, const Workbook& book);

// The exchange file "tnvtemp.x~~": its kind marker and records; nullopt when it is none.
std::optional<Workbook> readExchangeFile(const std::string& path);

}  // namespace tnvxls
