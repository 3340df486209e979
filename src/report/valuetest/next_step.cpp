/*
 * Builds the next-step choice from the kind of record 0, lets an installed presenter (or else the
 * Host's button box) press a button, and posts the chosen command. NextStepChoice holds the
 * buttons, whether the choice is finished and which command was chosen. press is the only call
 * that changes that state, and it ignores presses once the choice is finished.
 */
#include "report/valuetest/next_step.h"

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/program.h"
#include "data/data_model.h"
#include "ui/host.h"

namespace report::valuetest {
NextStepChoice::NextStepChoice(int firstRecordKind) {
  // No records (kind -1) or kind 9 disables both workbook buttons; filling the form and cancelling
  // stay enabled.
  const bool workbooks = firstRecordKind >= 0 && firstRecordKind != 9;
  buttons_ = {{kStepFillForm, "&Formularvorlage f\xc3\xbcllen", true},
              {kStepNewWorkbook, "In einer neuen Excel-Mappe speichern", workbooks},
              {kStepAppendWorkbook, "An eine vorhandene Excel-Mappe anf\xc3\xbcgen", workbooks},
              {kStepCancel, "&Abbrechen", true}};
}

bool NextStepChoice::enabled(int id) const {
  for (const auto& b : buttons_)
    if (b.id == id) return b.enabled;
  return false;
}

void NextStepChoice::press(int id) {
  if (finished_) return;
  if (id == kStepCancel) {
    chosen_ = -1;
    finished_ = true;
    return;
  }
  // A disabled or unknown id leaves the choice unfinished, and chosen stays -1.
  if (!enabled(id)) return;
  chosen_ = id;
  finished_ = true;
}

void setNextStepRunner(NextStepRunner r) { app::presenters().install<NextStepChoice>(std::move(r)); }

void runNextStep(NextStepChoice& choice) {
  if (app::presenters().show(choice)) {
    // A presenter that returns without a press counts as a cancel.
    if (!choice.finished()) choice.press(kStepCancel);
    return;
  }
  ui::OwnButtonRequest request;
  request.text = NextStepChoice::title();
  for (const auto& b : choice.buttons())
    if (b.enabled) request.buttons.push_back({b.id, b.text, b.id == kStepFillForm, b.id == kStepCancel});
  choice.press(ui::host().ownButtonBox(request).value);
}

void NextStepCommand() {
  data::DataModel& model = data::model();
  const int kind = model.recordCount() > 0 ? model.parseRecord(0) : -1;
  NextStepChoice choice(kind);
  runNextStep(choice);
  app::Log("ActionSelProc %d\r\n", choice.chosen());
  // Cancel (-1) posts nothing.
  if (choice.chosen() > 0) app::PostCommand(choice.chosen());
}

}  // namespace report::valuetest
