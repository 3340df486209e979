// RunGuidedTest: the loop of the guided test at a station. New test -> (exit) -> save -> view of
// the appliance's history -> new test ... until the dialog is closed. How a dialog is shown (a Qt
// window or the scripted station) is its presenter's business; the loop decides what comes next,
// saves and prints.
#pragma once
#include <string>

#include "online/guided_test_dialog.h"
#include "online/test_storage.h"

namespace online {

// The test dialog as the loop asks a front end to show it (the model of its presenter, see
// app::Presenters): the view runs the dialog for the state (view mode as the state says) until it
// closes and sets its exit code; -1 when it ended before it opened (tester name cancelled, script
// ended). Without a view the scripted station shows it.
struct TestDialogRequest {
  GuidedTestState& state;
  StationRun& run;
  int exitCode = -1;
};

// The loop. Returns 0; *savedAny tells whether a record was saved.
int RunGuidedTest(StationRun& run, const SaveTargets& targets, bool* savedAny = nullptr);

}  // namespace online
