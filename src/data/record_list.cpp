/*
 * Builds the record list from the DataModel. The constructor picks the columns and the group field
 * from the file kind and version; open parses every record into a row of cell texts and sets the
 * first selection and focus; the dialog then calls the selection, sort, group and width methods.
 * accept and cancel end the list by writing the choice back to the model (keeping the chosen
 * records, appending them to a table file, or clearing them) and setting finished_ and cancelled_.
 * Rows carry their record index, so sorting moves selection and focus with their rows.
 */
#include "data/record_list.h"

#include <algorithm>
#include <cstdio>

#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/data_messages.h"
#include "data/data_model.h"
#include "data/saving.h"
#include "data/table_file.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace data {
namespace {

// Field whose text open compares with the LUXATOR 5 order number; it is also the order column of
// that mode.
constexpr int kOrderNumberField = 217;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Adds 32 to ASCII A to Z and to the Latin-1 capitals 0xC0..0xDE except 0xD7, so they compare
// equal to their small letters; every other byte is returned unchanged.
unsigned char foldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);  // Latin-1 capitals
  return c;
}

// Compares folded bytes as unsigned values; when one text is a prefix of the other, the shorter
// sorts first, so "ab" against "ABC" gives -1 and "ab" against "AB" gives 0.
int compareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = foldCase(static_cast<unsigned char>(a[i])), cb = foldCase(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

ListColumn column(const char* title, int field, const char* sample = "", bool isDate = false) {
  ListColumn c;
  c.title = title;
  c.field = field;
  c.widthSample = sample;
  c.isDate = isDate;
  return c;
}

}  // namespace

// A function-local static, so the LUXATOR 5 caller and every list share one state, created on
// first use.
Luxator5ListState& luxator5List() {
  static Luxator5ListState state;
  return state;
}

// Example: " 3.12.24" gives groups 3, 12, 24 with 1, 2 and 2 digits, read as day month year; 24 is
// below 50, so the year is 2024 and the result is 20241203.
long listDate(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long groups[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  for (int g = 0; g < 3; ++g) {
    if (g > 0) {
      // Text that ends before the second or third group gives -1.
      if (i >= text.size() || isDigit(text[i])) return -1;
      while (i < text.size() && !isDigit(text[i])) ++i;
    }
    while (i < text.size() && isDigit(text[i])) {
      // Only the first five digits add to the value, so a long run cannot overflow; digits still
      // counts them all, so such a group fails the length checks below.
      if (digits[g] < 5) groups[g] = groups[g] * 10 + (text[i] - '0');
      ++digits[g];
      ++i;
    }
  }
  long day, month, year;
  size_t yearDigits;
  // A four-digit first group means year month day: the month needs one or two digits and the day
  // exactly two.
  if (digits[0] == 4) {
    if (digits[1] < 1 || digits[1] > 2 || digits[2] != 2) return -1;
    year = groups[0], month = groups[1], day = groups[2];
    yearDigits = 4;
  } else {
    if (digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2) return -1;
    if (digits[2] != 2 && digits[2] != 4) return -1;
    day = groups[0], month = groups[1], year = groups[2];
    yearDigits = digits[2];
  }
  // Two-digit years 50..69 get no century and then fail the 1970 bound below.
  if (yearDigits == 2) {
    if (year < 50) year += 2000;
    else if (year >= 70) year += 1900;
  }
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1970 || year > 2050) return -1;
  return year * 10000 + month * 100 + day;
}

// Columns are chosen once here, so the mode and file kind seen at construction hold for the life
// of the list.
RecordListModel::RecordListModel(DataModel& model, Mode mode) : model_(model), mode_(mode) { chooseColumns(); }

// Column 0 is always the row number with field 0; groupField_ 0 means no group button.
void RecordListModel::chooseColumns() {
  const int kind = model_.fileKind();
  const std::string& version = model_.version();
  const bool l5 = mode_ == Mode::Luxator5;
  columns_.clear();
  columns_.push_back(column("N.", 0));
  groupField_ = 0;
  groupTitle_.clear();
  // In LUXATOR 5 mode no group is set, so hasGroup stays false there.
  auto group = [&](const char* title, int field) {
    if (!l5) groupTitle_ = title, groupField_ = field;
  };
  // LUXATOR 5 files whose version starts with "3." get their own layout; other LUXATOR 5 versions
  // share the first branch with the Doranex kinds listed.
  const bool lx5New = kind == kLx5 && startsWith(version, "3.");
  if (kind == kDoranex0701 || kind == kDoranex0702 || kind == kDoranex0701_0702 || kind == kDoranex4 ||
      (kind == kLx5 && !lx5New)) {
    if (l5) {
      columns_.push_back(column(msg::kColSerial, 27));
      columns_.push_back(column(msg::kColOrder, kOrderNumberField));
      columns_.push_back(column(msg::kColDate, 22, "", true));
    } else {
      group(msg::kColCustomer, 28);
      columns_.push_back(column(msg::kColCustomer, 28));
      columns_.push_back(column(msg::kColId, 27));
      columns_.push_back(column(msg::kColAppliance, 24));
      columns_.push_back(column(msg::kColDate, 22, "", true));
      columns_.push_back(column(msg::kColResult, 159, " Failed "));
    }
  } else if (lx5New) {
    group(msg::kColSystem, 24);
    columns_.push_back(column(msg::kColSystem, 24, " 9 9999 "));
    columns_.push_back(column(msg::kColAddr, 27, " 32B  "));
    columns_.push_back(column(msg::kColDate, 22, "", true));
  } else if (isDoranexFamily(kind)) {
    group(msg::kColCustomer, 61);
    columns_.push_back(column(msg::kColCustomer, 61));
    columns_.push_back(column(msg::kColId, 60));
    columns_.push_back(column(msg::kColAppliance, 57));
    columns_.push_back(column(msg::kColPlace, 64));
    columns_.push_back(column(msg::kColDate, 55, "", true));
  } else if (kind == kKaloC && (startsWith(version, "4.") || startsWith(version, "5."))) {
    group(msg::kColBuilding, 123);
    // These columns carry samples, so computeWidths gives each a fixed width instead of a share,
    // and wide_ lets the dialog grow to their total.
    columns_.push_back(column(msg::kColBuilding, 123, "XXXXXXXXXXXXXXX"));
    columns_.push_back(column(msg::kColDistributor, 124, "XXXXXXXXXXXXXXX"));
    columns_.push_back(column(msg::kColRcd, 125, "XXXXXXXXXXXXXXX"));
    columns_.push_back(column(msg::kColRcdType, 507, "TYP BB"));
    columns_.push_back(column(msg::kColRcdChar, 101, "SRCD/PRCD"));
    columns_.push_back(column(msg::kColCircuit, 126, "Stromkreis"));
    columns_.push_back(column(msg::kColCircuitChar, 505, "NH gL/gG 250A"));
    columns_.push_back(column(msg::kColRated, 506, "888AA"));
    columns_.push_back(column(msg::kColDate, 121, "00-00-0000", true));
    wide_ = true;
  } else if (kind == kKaloC) {
    group(msg::kColBuilding, 123);
    columns_.push_back(column(msg::kColBuilding, 123));
    columns_.push_back(column(msg::kColDistributor, 124));
    columns_.push_back(column(msg::kColRcd, 125));
    columns_.push_back(column(msg::kColCircuit, 126));
    columns_.push_back(column(msg::kColDate, 121, "", true));
  } else if (kind == kKalo204) {
    group("Maschine", 3);
    columns_.push_back(column(msg::kColRecord, 3));
    columns_.push_back(column(msg::kColComment, 4));
    columns_.push_back(column(msg::kColMeasureDate, 5, "", true));
    columns_.push_back(column(msg::kColMeasureTime, 6));
    columns_.push_back(column(msg::kColCommand, 7));
  } else {
    group(msg::kColBuilding, 123);
    columns_.push_back(column(msg::kColBuilding, 123));
    columns_.push_back(column(msg::kColCircuit, 126));
    columns_.push_back(column(msg::kColDate, 121, "", true));
  }
}

// Each record is parsed into the model's field table in turn, so that table ends holding the last
// record read. The row cap counts only listed rows, not records skipped by the order filter.
bool RecordListModel::open() {
  rows_.clear();
  const bool l5 = mode_ == Mode::Luxator5;
  const std::string& order = luxator5List().orderNumber;
  for (size_t r = 0; r < model_.recordCount() && rows_.size() < kMaxListRows; ++r) {
    model_.parseRecord(r);
    // With an order number set, records whose field 217 differs are skipped but keep their place
    // in the numbering.
    if (l5 && !order.empty() && model_.fields().get(kOrderNumberField) != order) continue;
    ListRow row;
    row.record = r;
    char number[16];
    // The number is the record index plus one, right-aligned in four places: record 0 shows "
    // 1".
    std::snprintf(number, sizeof number, "%4d", static_cast<int>(r + 1));
    row.cells.push_back(number);
    for (size_t c = 1; c < columns_.size(); ++c)
      row.cells.emplace_back(model_.fields().get(columns_[c].field).substr(0, kMaxCellLength));
    rows_.push_back(std::move(row));
  }
  selected_.assign(rows_.size(), false);
  // The message names the loading path when there is one, else the current path; the list then
  // ends as cancelled.
  if (rows_.empty()) {
    app::MsgBox(app::kMbError, msg::kUnexpectedData,
                (model_.loadingPath.empty() ? model_.currentPath : model_.loadingPath).c_str());
    model_.clearRecords();
    finish(true);
    return false;
  }
  const long last = static_cast<long>(rows_.size()) - 1;
  // Preselection ends the list without showing it: -1 takes the last listed row, any other
  // negative v the row of record -v-2 (v = -5 takes record 3). A record not listed cancels
  // instead. The row is selected before accept so accept finds exactly one.
  if (l5 && luxator5List().preselect < 0) {
    long wanted = luxator5List().preselect;
    long row = -1;
    if (wanted == -1) {
      row = last;
    } else {
      for (size_t i = 0; i < rows_.size(); ++i)
        if (static_cast<long>(rows_[i].record) == -wanted - 2) row = static_cast<long>(i);
    }
    if (row < 0) {
      cancel();
      return false;
    }
    setSelected(static_cast<size_t>(row), true);
    setFocusedRow(row);
    accept();
    return false;
  }
  // Normal start: the last row is selected and focused.
  setSelected(static_cast<size_t>(last), true);
  setFocusedRow(last);
  return true;
}

std::string RecordListModel::fileName() const {
  return platform::fileNamePart(model_.loadingPath.empty() ? model_.currentPath : model_.loadingPath);
}

std::string RecordListModel::kindName() const { return data::kindName(model_.fileKind()); }

size_t RecordListModel::recordCount() const { return model_.recordCount(); }

void RecordListModel::setSelected(size_t row, bool on) {
  if (row >= selected_.size()) return;
  // In LUXATOR 5 mode turning a row on clears all others, so at most one row is ever selected.
  if (on && mode_ == Mode::Luxator5) std::fill(selected_.begin(), selected_.end(), false);
  selected_[row] = on;
}

size_t RecordListModel::selectedCount() const { return static_cast<size_t>(std::count(selected_.begin(), selected_.end(), true)); }

void RecordListModel::setFocusedRow(long row) {
  // -1 is accepted as no focus; any other out-of-range value leaves the focus unchanged.
  if (row >= -1 && row < static_cast<long>(rows_.size())) focused_ = row;
}

void RecordListModel::sortByColumn(size_t c) {
  if (c >= columns_.size()) return;
  ListColumn& col = columns_[c];
  // The direction is read before sorting and flipped afterwards, so the first click sorts
  // ascending and the next descending.
  const int direction = col.direction;
  // Remember selection and focus by record, since rows move.
  std::vector<size_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Column 0 compares record indices rather than the padded text; in a date column any valid date
  // sorts after any cell listDate rejects, and two rejected cells compare as text.
  auto compare = [&](size_t a, size_t b) {
    const std::string& x = rows_[a].cells[c];
    const std::string& y = rows_[b].cells[c];
    int result;
    if (c == 0) {
      result = rows_[a].record < rows_[b].record ? -1 : rows_[a].record > rows_[b].record ? 1 : 0;
    } else if (col.isDate) {
      long dx = listDate(x), dy = listDate(y);
      if (dx >= 0 && dy >= 0) result = dx < dy ? -1 : dx > dy ? 1 : 0;
      else if (dx >= 0) result = 1;
      else if (dy >= 0) result = -1;
      else result = compareNoCase(x, y);
    } else {
      result = compareNoCase(x, y);
    }
    // Descending negates the result; the stable sort keeps rows with equal cells in their present
    // order either way.
    return direction < 0 ? -result : result;
  };
  // An index order is sorted so rows, selection flags and focus can all be permuted the same way
  // below.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });
  std::vector<ListRow> rows;
  std::vector<bool> selected;
  long focused = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    rows.push_back(std::move(rows_[order[i]]));
    selected.push_back(selected_[order[i]]);
    // The focus follows its row to the new position; no focus (-1) matches no index and stays -1.
    if (static_cast<long>(order[i]) == focused_) focused = static_cast<long>(i);
  }
  rows_ = std::move(rows);
  selected_ = std::move(selected);
  focused_ = focused;
  col.direction = -direction;
}

void RecordListModel::toggleAll() {
  // An empty list counts as all selected, and fill then has nothing to change.
  bool all = selectedCount() == rows_.size();
  std::fill(selected_.begin(), selected_.end(), !all);
}

// Parses the record each call, so selectGroup parses every listed record and leaves the model's
// field table on the last row's record.
std::string RecordListModel::groupTextOf(size_t record) {
  model_.parseRecord(record);
  return std::string(model_.fields().get(groupField_));
}

bool RecordListModel::selectGroup() {
  if (!hasGroup() || focused_ < 0) return false;
  std::string text = groupTextOf(rows_[static_cast<size_t>(focused_)].record);
  if (text.empty()) {
    const char* message = model_.fileKind() == kKalo204               ? msg::kNoMachineText
                          : groupTitle_ == msg::kColCustomer ? msg::kNoCustomerText
                                                                       : msg::kNoBuildingText;
    app::MsgBox(app::kMbExclamation, "%s", message);
    return false;
  }
  // The group replaces the selection rather than adding to it.
  for (size_t i = 0; i < rows_.size(); ++i) selected_[i] = groupTextOf(rows_[i].record) == text;
  return true;
}

RecordListModel::OkResult RecordListModel::accept() {
  std::vector<bool>& flags = model_.selection();
  // The model's flags are rebuilt for every record, not just the listed ones, so unlisted records
  // end unselected.
  flags.assign(model_.recordCount(), false);
  size_t chosen = 0;
  if (mode_ == Mode::Luxator5) {
    // In LUXATOR 5 mode only the focused row counts, and only when it is selected.
    if (focused_ >= 0 && selected_[static_cast<size_t>(focused_)]) {
      flags[rows_[static_cast<size_t>(focused_)].record] = true;
      chosen = 1;
    }
  } else {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (selected_[i]) {
        flags[rows_[i].record] = true;
        ++chosen;
      }
  }
  if (chosen == 0) {
    ui::host().beep(ui::mb::kIconError);
    return OkResult::NothingSelected;
  }
  // For a table request the records are not trimmed; a closed file dialog or a failed append keeps
  // the list open so the user can choose again.
  if (model_.tableRequest.state == 1 && model_.tableRequest.tableMode) {
    ui::FileDialogRequest request;
    request.filters = {{kTableFilterName, kTableFilterPattern}};
    request.mustExist = false;
    auto answer = ui::host().saveFile(request);
    if (!answer) return OkResult::StayOpen;
    long rows = AppendToTableFile(answer->path);
    if (rows < 0) return OkResult::StayOpen;
    model_.tableRequest.targetPath = answer->path;
    model_.tableRequest.rowCount = rows;
    finish(false);
    return OkResult::Closed;
  }
  model_.keepRecords(flags);
  // The on-line test goes on with the one record that stays.
  if (mode_ == Mode::Luxator5) luxator5List().chosenRecord = 0;
  finish(false);
  return OkResult::Closed;
}

void RecordListModel::cancel() {
  model_.clearRecords();
  finish(true);
}

void RecordListModel::finish(bool cancelled) {
  finished_ = true;
  cancelled_ = cancelled;
}

void RecordListModel::computeWidths(const std::function<int(std::string_view)>& textWidth, int listWidth) {
  int used = 0;
  int sharing = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    ListColumn& col = columns_[c];
    if (c == 0) {
      col.width = textWidth("9999 ");
    } else if (!col.widthSample.empty()) {
      // The 10 pixels are added to the larger of sample and title.
      col.width = std::max(textWidth(col.widthSample), textWidth(col.title)) + 10;
    } else {
      ++sharing;
      continue;
    }
    used += col.width;
  }
  // Example: listWidth 600, "N." 40 and one sample column 90 leave 470 for two sharing columns,
  // 235 each; fixed widths beyond listWidth give a share of 0.
  int share = sharing > 0 ? std::max(0, listWidth - used) / sharing : 0;
  for (size_t c = 1; c < columns_.size(); ++c)
    if (columns_[c].widthSample.empty()) columns_[c].width = share;
}

int RecordListModel::columnsWidth() const {
  int sum = 0;
  for (const auto& c : columns_) sum += c.width;
  return sum;
}

}  // namespace data
