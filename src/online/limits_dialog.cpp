/*
 * Edits the limits table in a dialog. The constructor copies each cell's text from the table into
 * an edit keyed by its control id, and the row's unit into id + 100. ok() normalises each visible
 * edit, writes the result into both the table and the edit, and saves the file. The first invalid
 * cell stops ok with a message box and the focus on its edit; cells before it are already written
 * to the table.
 */
#include "online/limits_dialog.h"

#include "app/msgbox.h"
#include "online/test_record.h"

namespace online {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

const char* unitOfRow(int row) {
  switch (row) {
    case 0: return "Ohm";
    case 1: return "MOhm";
    default: return "mA";
  }
}

}  // namespace

const std::vector<LimitsDialog::Cell>& LimitsDialog::cells() {
  static const std::vector<Cell> kCells = {
      {5100, 0, kColumnI, false}, {5105, 0, kColumnHeatingUpTo3k5, false}, {5110, 0, kColumnHeatingAbove3k5, false},
      {5101, 1, kColumnI, false}, {5106, 1, kColumnHeatingUpTo3k5, false}, {5111, 1, kColumnHeatingAbove3k5, false},
      {5114, 1, kColumnII, false},
      {5102, 2, kColumnI, false}, {5107, 2, kColumnHeatingUpTo3k5, false},
      {5103, 3, kColumnI, false}, {5108, 3, kColumnHeatingUpTo3k5, false}, {5112, 3, kColumnHeatingAbove3k5, false},
      {5115, 3, kColumnII, false},
      {5104, 4, kColumnI, false}, {5109, 4, kColumnHeatingUpTo3k5, false}, {5113, 4, kColumnHeatingAbove3k5, true},
      {5116, 4, kColumnII, false},
  };
  return kCells;
}

const char* LimitsDialog::columnCaption(int column) {
  static const char* kColumns[] = {"I", "IHz<=3,5kW", "IHz>3,5kW", "II"};
  // A column outside 0..3, or a row outside 0..4 below, gives "", so cellName of such a cell is
  // only the space.
  return column >= 0 && column < 4 ? kColumns[column] : "";
}

const char* LimitsDialog::rowCaption(int row) {
  static const char* kRows[] = {"RSL", "RISO", "IEA", "IS", "IDIFF"};
  return row >= 0 && row < 5 ? kRows[row] : "";
}

std::string LimitsDialog::cellName(const Cell& cell) {
  return std::string(rowCaption(cell.row)) + " " + columnCaption(cell.column);
}

LimitsDialog::LimitsDialog(LimitsTable& table, std::string filePath) : table_(table), path_(std::move(filePath)) {
  for (const Cell& c : cells()) {
    edits[c.editId] = table_.cell(c.row, c.column);
    units[c.editId + 100] = unitOfRow(c.row);
  }
}

std::optional<std::string> LimitsDialog::normaliseLimit(const std::string& text) {
  std::string t = trim(text);
  // Only texts starting with < or > are accepted, optionally followed by =. For example, " >= 1.5
  // " gives the operator ">=", the number "1.5" and the text ">=1.5".
  if (t.empty() || (t[0] != '<' && t[0] != '>')) return std::nullopt;
  std::string op(1, t[0]);
  size_t i = 1;
  if (i < t.size() && t[i] == '=') {
    op += '=';
    ++i;
  }
  std::string number = trim(t.substr(i));
  // The cut to 9 characters includes the operator, so ">=" leaves 7 for the number. The cut text
  // is then kept only if readLeadingNumber accepts what follows the operator.
  std::string whole = (op + number).substr(0, 9);
  if (!readLeadingNumber(whole.substr(op.size()))) return std::nullopt;
  return whole;
}

bool LimitsDialog::ok() {
  for (const Cell& c : cells()) {
    // The hidden cell cannot be edited; it keeps what it holds (the delivered table has no text
    // there), so that the dialog can be confirmed.
    if (c.hidden) continue;
    auto limit = normaliseLimit(edits[c.editId]);
    if (!limit) {
      app::MsgBox(app::kMbExclamation, "%s", kInvalidLimit);
      focus = c.editId;
      return false;
    }
    table_.setCell(c.row, c.column, *limit);
    edits[c.editId] = *limit;
  }
  focus = 0;
  // Reached only when every visible cell passed; ok is true only when SaveLimitsFile returns 1.
  return SaveLimitsFile(table_, path_) == 1;
}

}  // namespace online
