// Hooks every subsystem's commands and start-up steps into the program.
#pragma once
#include <string>
#include <vector>

namespace gui {

class QtHost;

// The commands and start-up steps, for the desktop and the headless program alike.
void RegisterSubsystems();

// A whole run without a window: the program's parts, the subsystems and the headless Host, for
// the command-line words args. Returns the exit code.
int RunHeadlessProgram(const std::vector<std::string>& args);

// The desktop's own dialogs for the subsystems that ask through a dialog of their own (the data
// part's record list and kind choice, the report part's value test and next step), owned by the
// host's current window. Without them the subsystems decide as in a batch job or ask through the
// Host's button box.
void InstallDesktopDialogs(QtHost& host);
void RemoveDesktopDialogs();

}  // namespace gui
