// Test record: the value test of one record before it goes into a report. It fills empty fields
// with the remembered defaults, shows the record in the value test dialog (unless "Auto" was
// chosen), checks a circuit against the limits of DIN VDE 0100 and marks what fails, and writes
// the edited values back into the data file image. Its run state (the last answer and whether the
// user accepted incomplete or incorrect values under "Auto") lasts for one fill.
#pragma once
#include "data/data_model.h"
#include "report/record_source.h"
#include "report/valuetest/installation_limits.h"
#include "report/valuetest/value_test_form.h"

namespace ui {
class Progress;
}

namespace report::valuetest {

struct RunState {
  Answer answer = kCancelled;      // the last answer of the dialog; kAuto: no dialog any more
  bool incompleteAccepted = false;  // "Werte wurden nicht vollständig eingegeben." answered Yes under Auto
  bool incorrectAccepted = false;   // "... als inkorrekt gekennzeichnet." answered Yes under Auto
};

class ValueTest : public ValueTestHook {
 public:
  // A new fill or export: the answer and both flags start at 0.
  void beginRun(ui::Progress* progress) override;
  bool testRecord(RecordSource& source, int index) override { return TestRecord(index) != kCancelled; }

  // 0 stop, 1 go on, 2 go on with "Auto", for record index of the loaded data file (parsed when it
  // is not the one in the field table).
  int TestRecord(long index);

  const RunState& state() const { return state_; }

 private:
  enum class Next { WriteBack, EditAgain };
  Next installationCheck(int group, bool batch);

  ui::Progress* progress_ = nullptr;
  RunState state_;
};

// The value test of this program run.
ValueTest& TheValueTest();

// Installs the producers, the field preparation after every parse and the value test of fills.
void InstallValueTest();

}  // namespace report::valuetest
