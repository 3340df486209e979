// The logic of the record list "Protokolle auswählen": one row per record with a few columns that
// depend on the data kind, sorting by a column, "Al&le", the group button, OK and cancel. The Qt
// dialog only shows this model and forwards what the user does.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class DataModel;

inline constexpr size_t kMaxListRows = 20000;
inline constexpr size_t kMaxCellLength = 40;
inline constexpr size_t kMaxColumns = 10;

struct ListColumn {
  std::string title;        // UTF-8, at most 20 characters
  int field = 0;            // 0 for the row number column "N."
  std::string widthSample;  // "" when the column shares the free width
  bool isDate = false;
  int direction = 1;        // of the next sort by this column: +1 ascending, -1 descending
  int width = 0;            // pixels, after computeWidths
};

struct ListRow {
  size_t record = 0;               // index in the record table
  std::vector<std::string> cells;  // ANSI texts, one per column (column 0 "%4d")
};

// What the on-line test of the LUXATOR 5 tells the list and learns from it.
struct Luxator5ListState {
  std::string orderNumber;  // list only records whose field 217 equals it ("" lists all)
  long preselect = 0;       // <0: choose without the user (-1 the last listed record, v the record -v-2)
  long chosenRecord = -1;   // the record taken on OK
};
Luxator5ListState& luxator5List();

// The dialog's reading of a date cell: three groups of digits; year month day when the first has
// four digits, else day month year; two-digit years below 50 are 20xx, 70..99 are 19xx; valid
// for years 1970..2050. Returns year * 10000 + month * 100 + day, or -1.
long listDate(std::string_view text);

class RecordListModel {
 public:
  enum class Mode { Normal, Luxator5 };
  // Result of OK.
  enum class OkResult { Closed, NothingSelected, StayOpen };

  explicit RecordListModel(DataModel& model, Mode mode = Mode::Normal);

  // Fills the rows (each record parsed; at most 20000 rows) and selects as the dialog starts.
  // False when the dialog ended at once: no listable record (the message is shown, the record
  // table cleared, cancelled) or a LUXATOR 5 pre-selection that chose a record by itself.
  bool open();

  Mode mode() const { return mode_; }
  const std::vector<ListColumn>& columns() const { return columns_; }
  const std::vector<ListRow>& rows() const { return rows_; }
  size_t rowCount() const { return rows_.size(); }
  const std::string& cell(size_t row, size_t column) const { return rows_[row].cells[column]; }

  // The texts of the "Datei:" and "Type:" fields and the record count.
  std::string fileName() const;  // without folder, UTF-8
  std::string kindName() const;
  size_t recordCount() const;

  // The group button: its title ("" and disabled when there is no group field).
  bool hasGroup() const { return groupField_ != 0; }
  const std::string& groupTitle() const { return groupTitle_; }
  bool hasAllButton() const { return mode_ == Mode::Normal; }
  bool multipleSelection() const { return mode_ == Mode::Normal; }

  // Selection and focus, by row.
  bool isSelected(size_t row) const { return row < selected_.size() && selected_[row]; }
  void setSelected(size_t row, bool on);
  size_t selectedCount() const;
  long focusedRow() const { return focused_; }
  void setFocusedRow(long row);

  // A click on a column header: sorts the rows by that column, then flips its direction.
  void sortByColumn(size_t column);
  // "Al&le": all rows selected unless all are; then none.
  void toggleAll();
  // The group button: selects exactly the rows with the focused row's group text; without text,
  // the message of the group and nothing changes. False when the message was shown.
  bool selectGroup();
  // OK: nothing selected sounds the error beep and stays open; a DDE partner's table request
  // appends the selected records to a table file; otherwise only the selected records stay.
  OkResult accept();
  // "&Abbrechen": the record table and automatic numbers are cleared.
  void cancel();

  bool finished() const { return finished_; }
  bool cancelled() const { return cancelled_; }

  // Widths in pixels from a text measure: "N." takes "9999 ", a column with a sample the larger of
  // sample and title plus 10, the others share the rest of listWidth equally.
  void computeWidths(const std::function<int(std::string_view utf8)>& textWidth, int listWidth);
  int columnsWidth() const;
  // KALO C files of version 4 or 5 widen the dialog to the width of all columns.
  bool wantsWideDialog() const { return wide_; }

 private:
  void chooseColumns();
  std::string groupTextOf(size_t record);
  void finish(bool cancelled);

  DataModel& model_;
  Mode mode_;
  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
  std::vector<bool> selected_;
  long focused_ = -1;
  int groupField_ = 0;
  std::string groupTitle_;
  bool wide_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
};

}  // namespace data
