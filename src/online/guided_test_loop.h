// RunGuidedTest: the loop of the guided test at a station. New test -> (exit) -> save -> view of
// the appliance's history -> new test ... until the dialog is closed. How a dialog is shown (a Qt
// window or the scripted station) is the StationWindows' business; the loop decides what comes
// next and saves.
#pragma once
#include <string>

#include "online/guided_test_dialog.h"
#include "online/test_storage.h"

namespace online {

class StationWindows {
 public:
  virtual ~StationWindows() = default;
  // Shows the test dialog for the state (view mode as the state says) until it closes; returns
  // its exit code, or -1 when it ended before it opened (tester name cancelled, script ended).
  virtual int showGuidedTest(GuidedTestState& state, StationRun& run) = 0;
};

// The station's windows for this run: the desktop installs its Qt windows, headless the scripted
// station stands in.
void setStationWindows(StationWindows* windows);  // not owned; nullptr: the scripted station
StationWindows& stationWindows();

// The loop. Returns 0; *savedAny tells whether a record was saved.
int RunGuidedTest(StationRun& run, const SaveTargets& targets, bool* savedAny = nullptr);

}  // namespace online
