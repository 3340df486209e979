// The logic of the kind choice "Datentyp wählen": a file that holds records of several data kinds
// lists their display names in kind order, the first one selected; OK (or a double click) takes
// the selected kind, "&Abbrechen" takes none.
#pragma once
#include <string>
#include <vector>

namespace data {

class KindChoice {
 public:
  explicit KindChoice(std::vector<int> kinds) : kinds_(std::move(kinds)) {}

  const std::vector<int>& kinds() const { return kinds_; }
  // The display names, in the order of kinds().
  std::vector<std::string> names() const;

  int selectedRow() const { return selected_; }
  void select(int row) {
    if (row >= 0 && row < static_cast<int>(kinds_.size())) selected_ = row;
  }
  // OK or a double click on a row.
  void accept() {
    chosen_ = kinds_.empty() ? -1 : kinds_[static_cast<size_t>(selected_)];
    finished_ = true;
  }
  void cancel() {
    chosen_ = -1;
    finished_ = true;
  }
  bool finished() const { return finished_; }
  // The kind taken, -1 when cancelled or not yet chosen.
  int chosenKind() const { return chosen_; }

 private:
  std::vector<int> kinds_;
  int selected_ = 0;
  int chosen_ = -1;
  bool finished_ = false;
};

}  // namespace data
