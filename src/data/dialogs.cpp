/*
 * Installs the front end's runners as presenters for the record list and the kind choice, and runs
 * each model through them; when show returns false, a default decides in place of a view.
 */
#include "data/dialogs.h"

#include "app/dumplog.h"
#include "app/program.h"
#include "data/data_messages.h"
#include "data/kind_choice.h"
#include "data/record_list.h"
#include "ui/host.h"

namespace data {
namespace {

constexpr int kCancelButton = 1000;

}  // namespace

void setRecordListRunner(RecordListRunner runner) { app::presenters().install<RecordListModel>(std::move(runner)); }
void setKindChoiceRunner(KindChoiceRunner runner) { app::presenters().install<KindChoice>(std::move(runner)); }

void runRecordList(RecordListModel& list) {
  if (list.finished()) return;
  if (app::presenters().show(list)) {
    if (!list.finished()) list.cancel();  // a view that closed without a decision
  } else {
    // Default decision: in Normal mode, toggleAll runs only when fewer than all rows are selected;
    // then OK, and any result other than Closed is cancelled.
    if (list.mode() == RecordListModel::Mode::Normal && list.selectedCount() != list.rowCount()) list.toggleAll();
    if (list.accept() != RecordListModel::OkResult::Closed) list.cancel();
  }
  app::Log("ListProcDlg: %zu records taken\r\n", list.recordCount());
}

void runKindChoice(KindChoice& choice) {
  if (choice.finished()) return;
  if (app::presenters().show(choice)) {
    if (!choice.finished()) choice.cancel();
    return;
  }
  ui::OwnButtonRequest request;
  request.caption = msg::kKindChoiceTitle;
  request.text = msg::kKindChoiceTitle;
  auto names = choice.names();
  for (size_t i = 0; i < names.size(); ++i)
    request.buttons.push_back({static_cast<int>(i), names[i], i == 0, false});
  request.buttons.push_back({kCancelButton, msg::kButtonCancel, false, true});
  auto answer = ui::host().ownButtonBox(request);
  if (answer.value == kCancelButton) {
    choice.cancel();
  } else {
    choice.select(answer.value);
    choice.accept();
  }
}

}  // namespace data
