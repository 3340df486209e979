// Hooks every subsystem's commands and start-up steps into the program.
#pragma once

namespace gui {

class QtHost;

// The commands and start-up steps, for the desktop and the headless program alike.
void RegisterSubsystems();

// The desktop's own dialogs for the subsystems that ask through a dialog of their own (the data
// part's record list and kind choice), owned by the host's current window. Without them the
// subsystems decide as in a batch job.
void InstallDesktopDialogs(QtHost& host);
void RemoveDesktopDialogs();

}  // namespace gui
