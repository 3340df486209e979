// The next-step dialog "Wählen Sie den nächsten Schritt" (1238) that follows the record selection:
// fill a form template, or write the records into a new or an existing Excel workbook. A plain
// model; the desktop shows it through a runner, without one the Host's button box asks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/commands.h"

namespace report::valuetest {

inline constexpr int kNextStepDialog = 1238;
inline constexpr int kStepFillForm = app::kCmdFillForm;
inline constexpr int kStepNewWorkbook = app::kCmdNewWorkbook;
inline constexpr int kStepAppendWorkbook = app::kCmdAppendWorkbook;
inline constexpr int kStepCancel = 2;

class NextStepChoice {
 public:
  struct Button {
    int id;
    std::string text;  // UTF-8
    bool enabled;
  };
  // The kind of the first record decides: the KALORIN 204 (kind 9) and no kind have no workbook.
  explicit NextStepChoice(int firstRecordKind);

  static std::string title() { return "W\xc3\xa4hlen Sie den n\xc3\xa4" "chsten Schritt"; }
  const std::vector<Button>& buttons() const { return buttons_; }
  bool enabled(int id) const;

  // A button was pressed (a disabled one does nothing); kStepCancel cancels.
  void press(int id);
  bool finished() const { return finished_; }
  // The chosen command, -1 when cancelled.
  int chosen() const { return chosen_; }

 private:
  std::vector<Button> buttons_;
  bool finished_ = false;
  int chosen_ = -1;
};

using NextStepRunner = std::function<void(NextStepChoice& choice)>;
void setNextStepRunner(NextStepRunner runner);  // nullptr: the Host's button box
void runNextStep(NextStepChoice& choice);

// Command 1238: parses record 0, asks, and posts the chosen command to the menu.
void NextStepCommand();

}  // namespace report::valuetest
