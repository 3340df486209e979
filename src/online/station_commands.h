// The commands of the test station: the on-line reads of the menu ("Nanovex (Online)",
// "L&X5 Radio (Online)", "LX5 &IR (Online)") and the limits editor of "/setlimit".
#pragma once
namespace online {

void RegisterStationCommands();

// Runs the limits editor "Grenzwerte" over the limits in memory and the file in the program
// directory: through the presenter of LimitsDialog on the desktop, headless from the answer
// script.
void RunLimitsEditor();

}  // namespace online
