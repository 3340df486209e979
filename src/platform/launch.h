// Starting other programs: the desktop's opener in place of the Windows shell's "open", programs
// started and left running (an editor, the database program), and programs waited for (the forms
// installer).
#pragma once
#include <string>
#include <vector>

namespace platform {

// The opener for "open this document": "xdg-open", or the command line in the variable
// TARNOVW_OPEN_COMMAND (tests put a recorder there).
std::string openerCommand();

// Starts argv[0] (a path, or a name looked up in PATH) with the arguments, detached: in a session of
// its own, reaped by a thread of ours when it ends, and running on after this process ends.
// Uses posix_spawn, never fork. 0, or the errno of a failed start.
int startDetached(const std::vector<std::string>& argv);

// Starts argv and waits for it to end. 0 with the exit code (128 + signal for a killed program),
// or the errno of a failed start.
int runAndWait(const std::vector<std::string>& argv, int& exitCode);

// Opens a document or folder with the desktop's opener (openerCommand()), detached. 0, or the
// errno of a failed start.
int openWithDesktop(const std::string& path);

}  // namespace platform
