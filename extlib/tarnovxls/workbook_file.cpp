#include "workbook_file.h"

#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "platform/codepage.h"
#include "platform/files.h"

namespace tnvxls {
namespace {

std::optional<std::string> zipEntry(zip_t* z, const char* name) {
  zip_stat_t st;
  // The 64 MiB cap bounds the allocation below; a missing entry, an unknown size or a short read
  // also give nullopt.
  if (zip_stat(z, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > 64u * 1024 * 1024) return std::nullopt;
  zip_file_t* f = zip_fopen(z, name, 0);
  if (!f) return std::nullopt;
  std::string bytes(static_cast<size_t>(st.size), '\0');
  zip_int64_t n = zip_fread(f, bytes.data(), st.size);
  zip_fclose(f);
  if (n != static_cast<zip_int64_t>(st.size)) return std::nullopt;
  return bytes;
}

// "AB12" -> column 27 (0-based), row 11 (0-based).
bool cellPosition(const char* ref, int* col, int* row) {
  int c = 0, r = 0;
  const char* p = ref;
  if (!(*p >= 'A' && *p <= 'Z')) return false;
  while (*p >= 'A' && *p <= 'Z') {
    c = c * 26 + (*p - 'A' + 1);
    // Checked after each letter, so a long run of letters stops before int can overflow; 16384 and
    // 1048576 are the sheet's largest column and row.
    if (c > 16384) return false;
    ++p;
  }
  if (!(*p >= '0' && *p <= '9')) return false;
  while (*p >= '0' && *p <= '9') {
    r = r * 10 + (*p - '0');
    if (r > 1048576) return false;
    ++p;
  }
  // Trailing text ("A1x") and row zero ("A0") are rejected.
  if (*p || r == 0) return false;
  *col = c - 1;
  *row = r - 1;
  return true;
}

std::string textOf(pugi::xml_node node) {
  // A string item is either one <t> or runs <r><t>.
  std::string s;
  // When a direct <t> exists, any runs are ignored.
  if (auto t = node.child("t")) return t.text().get();
  for (auto r : node.children("r")) s += r.child("t").text().get();
  return s;
}

}  // namespace

std::optional<Workbook> readWorkbook(const std::string& path, int* error) {
  int zerr = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &zerr);
  if (!z) {
    *error = zerr == ZIP_ER_NOENT || zerr == ZIP_ER_OPEN || zerr == ZIP_ER_READ ? -101 : -501;
    return std::nullopt;
  }
  Workbook book;
  auto custom = zipEntry(z, "docProps/custom.xml");
  auto sheet = zipEntry(z, "xl/worksheets/sheet1.xml");
  auto shared = zipEntry(z, "xl/sharedStrings.xml");
  zip_close(z);
  pugi::xml_document props;
  // Shared strings are optional, but the properties and the first sheet are required.
  if (!custom || !sheet || !props.load_buffer(custom->data(), custom->size())) {
    *error = -501;
    return std::nullopt;
  }
  for (auto p : props.child("Properties").children("property")) {
    std::string name = p.attribute("name").value();
    std::string value = p.first_child().text().get();
    if (name == "TNVKind") book.kind = value;
    // A non-numeric generation becomes 0 through atoi.
    if (name == "TNVGeneration") book.generation = std::atoi(value.c_str());
  }
  if (book.kind.empty()) {
    *error = -502;
    return std::nullopt;
  }
  std::vector<std::string> strings;
  pugi::xml_document sst;
  if (shared && sst.load_buffer(shared->data(), shared->size()))
    for (auto si : sst.child("sst").children("si")) strings.push_back(textOf(si));
  pugi::xml_document ws;
  if (!ws.load_buffer(sheet->data(), sheet->size())) {
    *error = -503;
    return std::nullopt;
  }
  for (auto row : ws.child("worksheet").child("sheetData").children("row")) {
    Record record;
    int rowIndex = -1;
    for (auto c : row.children("c")) {
      int col, r;
      if (!cellPosition(c.attribute("r").value(), &col, &r)) continue;
      rowIndex = r;
      // Cells beyond column 170 are dropped, while the row still counts through rowIndex.
      if (col >= kColumns) continue;
      std::string type = c.attribute("t").value();
      std::string text;
      if (type == "s") {
        // An index outside the table leaves the text empty, so that cell is not stored.
        size_t i = static_cast<size_t>(std::atol(c.child("v").text().get()));
        if (i < strings.size()) text = strings[i];
      } else if (type == "inlineStr") {
        text = textOf(c.child("is"));
      } else {
        text = c.child("v").text().get();
      }
      // Column 0 becomes field 1, and empty values are never stored.
      if (!text.empty()) record[col + 1] = platform::utf8ToAnsi(text);
    }
    // rowIndex 0 is the header row "F001"..., so it is skipped; rows with no stored value are
    // dropped, so blank rows vanish.
    if (rowIndex >= 1 && !record.empty()) book.records.push_back(std::move(record));
  }
  return book;
}

bool writeWorkbook(const std::string& path, const Workbook& book) {
  // For "a.xlsx" and pid 4242 this gives "a.xlsx.~tmp4242", a file in the same folder, so the
  // rename replaces the target in one step.
  std::string temp = path + ".~tmp" + std::to_string(::getpid());
  lxw_workbook* wb = workbook_new(temp.c_str());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Daten");
  lxw_format* head = workbook_add_format(wb);
  format_set_bold(head);
  char name[8];
  for (int col = 0; col < kColumns; ++col) {
    // "F%03d" gives "F001" to "F170", which fits name[8] with its terminator.
    std::snprintf(name, sizeof name, "F%03d", col + 1);
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(col), name, head);
  }
  worksheet_freeze_panes(ws, 1, 0);
  // Records start below the header, and each record advances the row even when it is empty.
  lxw_row_t row = 1;
  for (const auto& record : book.records) {
    for (const auto& [field, text] : record)
      if (field >= 1 && field <= kColumns)
        worksheet_write_string(ws, row, static_cast<lxw_col_t>(field - 1), platform::ansiToUtf8(text).c_str(), nullptr);
    ++row;
  }
  workbook_set_custom_property_string(wb, "TNVKind", book.kind.c_str());
  workbook_set_custom_property_string(wb, "TNVGeneration", std::to_string(book.generation).c_str());
  // workbook_close writes the file; on an error the partial temporary file is removed.
  if (workbook_close(wb) != LXW_NO_ERROR) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

std::optional<Workbook> readExchangeFile(const std::string& path) {
  auto bytes = platform::readFile(path);
  if (!bytes) return std::nullopt;
  const std::string& s = *bytes;
  // "TARNOVW temp data\r\n<marker>\r\n%%<count>##\r\n#@<field>,<text>\r\n...##\r\n..."
  size_t first = s.find("\r\n");
  if (first == std::string::npos) return std::nullopt;
  size_t second = s.find("\r\n", first + 2);
  if (second == std::string::npos) return std::nullopt;
  Workbook book;
  // The first line is skipped unchecked, and the second line is the kind marker.
  book.kind = s.substr(first + 2, second - first - 2);
  size_t at = second + 2;
  if (s.compare(at, 2, "%%") != 0) return std::nullopt;
  at += 2;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
  while (at < s.size()) {
    size_t end = s.find("\r\n", at);
    std::string line = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? s.size() : end + 2;
    if (line == "##") {
      book.records.emplace_back();
    } else if (line.rfind("#@", 0) == 0 && !book.records.empty()) {
      size_t comma = line.find(',');
      if (comma == std::string::npos) continue;
      int field = std::atoi(line.substr(2, comma - 2).c_str());
      // Non-numeric numbers become 0 and fall outside the range; the text after the first comma is
      // kept even if it holds more commas, and book.generation stays 0.
      if (field >= 1 && field <= 549) book.records.back()[field] = line.substr(comma + 1);
    }
  }
  return book;
}

}  // namespace tnvxls
