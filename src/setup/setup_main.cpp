// setup: installs TARNOVW from the kit folder it runs from. On the desktop it shows its directory
// dialog and agreement page; headless it runs unattended from the answer script (TARNOVW_ANSWERS or
// TARNOVW_ANSWERS_FILE), with every message on standard error. Exit code 0 when installed.
#include "setup/installer.h"
#include "setup/program_runner.h"

int main(int argc, char** argv) { return setup::RunKitProgram(argc, argv, setup::SetupMain); }
