// The test station without a screen: the test dialog and the dialogs it opens take their actions
// from the answer script of the headless Host (see ScriptedDialog). The dialog is the same
// GuidedTestDialog the desktop shows, with its state, its timer tick and its link; "wait" runs
// the ticks at the dialog's interval until the tester reports the next measured value or ends
// its sequence, at most the link's silence time.
#pragma once
#include "online/guided_test_loop.h"
#include "online/scripted_dialog.h"
#include "online/simple_reading_dialog.h"

namespace online {

class ScriptedStation : public GuidedTestView {
 public:
  // Each returns what the desktop window's presenter would set (see TestDialogRequest and
  // SimpleDialogRequest).
  int showGuidedTest(GuidedTestState& state, StationRun& run);
  int showSimpleReading(SimpleReadingDialog& dialog);

  // GuidedTestView
  std::optional<std::string> askTesterName() override;
  bool editConfiguration(StationConfiguration& config, bool readOnly) override;
  void defectsList(GuidedTestState& state) override;
  void reasonsDialog(GuidedTestState& state) override;
  int cookerConverterQuestion(GuidedTestDialog& dialog, bool askCooker, bool askConverter) override;
  void playSound(const std::string& name) override;

  // The controls of the test dialog as the script names them.
  static void addControls(ScriptedDialog& form, GuidedTestDialog& dialog, std::optional<int>* closedWith);
  // "wait": ticks until the next measured value or the end of the tester's sequence.
  static void waitForTester(GuidedTestDialog& dialog);

 private:
  bool scriptFailed_ = false;
};

// The station of this run when no front end shows its windows.
ScriptedStation& scriptedStation();

}  // namespace online
