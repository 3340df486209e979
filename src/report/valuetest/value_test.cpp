#include "report/valuetest/value_test.h"

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/program.h"
#include "app/settings.h"
#include "data/saving.h"
#include "report/form_files.h"
#include "report/producers/producers.h"
#include "report/valuetest/prepare_fields.h"
#include "ui/host.h"

namespace report::valuetest {
namespace {

bool isInstallationGroup(int group) {
  return group == kInstallation || group == kKaloCVersion4 || group == kKaloCVersion5;
}

// What goes back into the record's line: the edited value into its source field (from which the
// next parse copies it again), or, without a source field, into its own field. An empty value
// without a source field is not written: the file would get "-" for a value never entered.
std::vector<data::WriteBackEntry> writeBackEntries(const GroupTable& group, const data::FieldTable& fields) {
  std::vector<data::WriteBackEntry> out;
  const bool testerJudged = group.group == kKaloCVersion4 || group.group == kKaloCVersion5;
  for (const Entry& e : group.entries) {
    if (e.sourceField > 0) {
      out.push_back({e.field, e.sourceField});
    } else if ((ValueTestForm::editable(e) || testerJudged) && !fields.isEmpty(e.field)) {
      out.push_back({0, e.field});
    }
  }
  return out;
}

}  // namespace

void ValueTest::beginRun(ui::Progress* progress) {
  progress_ = progress;
  state_ = RunState{};
}

int ValueTest::TestRecord(long index) {
  data::DataModel& model = data::model();
  // 1. The guided test has no value test; a batch job never waits for a person.
  if (app::settings().pmode == 1) return kCancelled;
  const bool batch = data::inBatchDataFileJob();
  if (batch) state_.answer = kAuto;
  if (index < 0 || static_cast<size_t>(index) >= model.recordCount()) return kCancelled;
  if (model.currentRecord() != index) model.parseRecord(static_cast<size_t>(index));

  // 2. The group of the loaded file's kind.
  data::FieldTable& fields = model.fields();
  const int kaloVersion = model.fileKind() == data::kKaloC ? data::kaloVersionOf(model.version(), fields) : 0;
  const int group = GroupFor(model.fileKind(), model.version(), kaloVersion);
  if (group < 0) return kCancelled;
  const GroupTable table = GroupTableOf(group);

  // 3. Defaults for what is still empty.
  PrepareFields(table, fields, PrepareMode::Defaults);

  // 4. The fill's progress dialog may ask to stop.
  if (progress_) {
    if (progress_->pump()) return kCancelled;
    progress_->setPercent(static_cast<int>(index * 100 / static_cast<long>(model.recordCount())));
  }

  bool showAnyway = false;
  // A failed limit check shows the values again. A person at the dialog ends that loop; a script
  // that answers through the button box and has run out of answers would never end it.
  ui::RetryLoop retry("ValTest");
  const bool dialogShown = app::presenters().has<ValueTestForm>();
  for (;;) {
    if (!dialogShown && !retry.again()) return kCancelled;
    // 5. The dialog, unless "Auto" was chosen (a failed check shows it again all the same).
    if (state_.answer != kAuto || showAnyway) {
      ValueTestForm form(table, fields, index + 1);
      app::Log("ValTest record %ld group %d\r\n", index, group);
      runValueTestForm(form);
      if (form.answer() == kCancelled) return kCancelled;
      state_.answer = form.answer();
    }
    // 6. Circuits are checked against the limits; appliances carry no marks.
    if (isInstallationGroup(group)) {
      if (installationCheck(group, batch) == Next::EditAgain) {
        showAnyway = true;
        continue;
      }
    } else {
      for (int n = 0; n < data::kFieldSlots; ++n)
        fields.setMark(n, static_cast<std::uint8_t>(fields.mark(n) & ~data::kMarkValueTest));
    }
    break;
  }

  // 7. The edited values go back into the file image.
  if (!data::WriteBackRecord(writeBackEntries(table, fields))) return kCancelled;
  if (model.currentRecord() < 0 || model.recordCount() == 0) return kCancelled;
  return state_.answer;
}

ValueTest::Next ValueTest::installationCheck(int group, bool batch) {
  data::FieldTable& f = data::model().fields();
  for (int n = 0; n < data::kFieldSlots; ++n)
    f.setMark(n, static_cast<std::uint8_t>(f.mark(n) & ~data::kMarkValueTest));

  bool incomplete = false;
  for (int n = 501; n <= 507; ++n) incomplete |= f.isEmpty(n);
  if (incomplete && !state_.incompleteAccepted && !batch) {
    if (app::MsgBox(app::kMbExclamationYesNo, "%s", msg::kValuesIncomplete) != ui::IDYES) {
      state_.incompleteAccepted = state_.incorrectAccepted = false;
      return Next::EditAgain;
    }
    if (state_.answer == kAuto) state_.incompleteAccepted = true;
  }

  Outcome outcome = group == kKaloCVersion4   ? CheckTesterResults(f)
                    : group == kKaloCVersion5 ? CheckAnythingMeasured(f)
                                              : CheckInstallationLimits(f);
  if (outcome == Outcome::NotTested) return Next::WriteBack;
  if (outcome == Outcome::Passed) {
    f.set(202, "OK");
    return Next::WriteBack;
  }
  f.set(202, "F");
  f.set(520, "F");
  if (state_.incorrectAccepted) return Next::WriteBack;
  if (batch) {
    app::MsgBox(app::kMbExclamation, "%s", msg::kValuesIncorrect);
    state_.incorrectAccepted = true;
    return Next::WriteBack;
  }
  if (app::MsgBox(app::kMbExclamationYesNo, "%s", msg::kValuesIncorrectContinue) != ui::IDYES) {
    state_.incompleteAccepted = state_.incorrectAccepted = false;
    return Next::EditAgain;
  }
  if (state_.answer == kAuto) state_.incorrectAccepted = true;
  return Next::WriteBack;
}

ValueTest& TheValueTest() {
  static ValueTest test;
  return test;
}

void InstallValueTest() {
  producers::InstallFieldProducers();
  InstallFieldPreparation();
  SetValueTestHook(&TheValueTest());
}

}  // namespace report::valuetest
