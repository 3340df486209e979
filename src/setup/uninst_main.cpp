// uninst: removes the installation of its own program directory after a confirmation (headless:
// the answer script must say "yes"). Exit code 0 when uninstalled, 1 when declined.
#include "setup/program_runner.h"
#include "setup/uninstaller.h"

int main(int argc, char** argv) { return setup::RunKitProgram(argc, argv, setup::UninstMain); }
