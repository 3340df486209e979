// The kit's programs (setup, uninst) ask the user through the desktop's dialogs when a display is
// there and the build has them, else headless: answers from the script, messages on standard
// error. A build links one of the two runners: headless_runner.cpp or gui/desktop_runner.cpp.
#pragma once

namespace setup {

// Installs the host (and setup's front end), runs the program and returns its exit code.
int RunKitProgram(int argc, char** argv, int (*program)());

// The program with the headless host (answers from TARNOVW_ANSWERS or TARNOVW_ANSWERS_FILE).
int RunHeadless(int (*program)());

}  // namespace setup
