// The logic of the limits dialog "Grenzwerte": the editable cells of the limits table (rows RSL,
// RISO, IEA, IS, IDIFF, columns "I", "IHz<=3,5kW", "IHz>3,5kW", "II"), their validation and the
// save of the limits file. The Qt dialog shows the edit and unit texts and calls ok().
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "online/limits_table.h"

namespace online {

class LimitsDialog {
 public:
  struct Cell {
    int editId;  // 5100..5116; the unit text is editId + 100
    int row;     // measurement slot
    int column;  // class column
    bool hidden;
  };
  static const std::vector<Cell>& cells();  // in row order
  static constexpr const char* kTitle = "Grenzwerte";
  static constexpr const char* kInvalidLimit = "Unzulässiger Grenzwert. '<' oder '>' und einen Wert eingeben.";

  LimitsDialog(LimitsTable& table, std::string filePath);

  // The texts the dialog shows: edit fields by id, unit texts by id.
  std::map<int, std::string> edits;
  std::map<int, std::string> units;
  int focus = 0;  // the cell that holds an invalid limit after ok()

  // Validates every shown cell in row order and takes each valid one into the table; stops at
  // the first invalid one (message, focus). When all are valid the file is saved. Returns
  // whether the dialog may close.
  bool ok();

  // Trims a limit and checks it: "<" or ">", optionally "=", then a number. The normalised text
  // (at most 9 characters) or nullopt.
  static std::optional<std::string> normaliseLimit(const std::string& text);

  // The captions of the dialog's columns and rows, and a cell's name for scripts ("RSL I").
  static const char* columnCaption(int column);
  static const char* rowCaption(int row);
  static std::string cellName(const Cell& cell);

 private:
  LimitsTable& table_;
  std::string path_;
};

}  // namespace online
