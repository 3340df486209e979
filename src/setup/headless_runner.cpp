// The runner of a build without the desktop front end: always headless.
#include "setup/program_runner.h"

namespace setup {

int RunKitProgram(int, char**, int (*program)()) { return RunHeadless(program); }

}  // namespace setup
