// Starting a program and waiting for it to end, as the installer does with the forms installer.
#pragma once
#include <string>

namespace setup {

// Starts file with the parameters (a Windows-style command line) and waits without a time limit.
// A bare name is taken from the current directory when it is there, else from PATH. 0 with the
// exit code in *exitCode, or the system error of the failed start (-1 when it has none).
long CmdExecWait(const std::string& file, const std::string& parameters, long* exitCode);

}  // namespace setup
