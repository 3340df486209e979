// The commands of the test station: the on-line reads of the menu ("Nanovex (Online)",
// "L&X5 Radio (Online)", "LX5 &IR (Online)") and the limits editor of "/setlimit".
#pragma once
#include <functional>

namespace online {

void RegisterStationCommands();

// Runs the limits editor "Grenzwerte" over the limits in memory and the file in the program
// directory: through the installed runner on the desktop, headless from the answer script.
void RunLimitsEditor();
// How the desktop shows the limits editor; nullptr: from the answer script.
class LimitsDialog;
void setLimitsEditorRunner(std::function<void(LimitsDialog&)> runner);

}  // namespace online
