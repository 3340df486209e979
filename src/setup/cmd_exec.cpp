/*
 * Starts a program with its parameters split into separate arguments and blocks until it exits,
 * logging each step. The result is 0 with the exit code, or the error the start reported.
 */
#include "setup/cmd_exec.h"

#include "app/dumplog.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/launch.h"

namespace setup {

long CmdExecWait(const std::string& file, const std::string& parameters, long* exitCode) {
  app::Log("CmdExecWait(<%s>,<%s>) getcwd=\r\n", file.c_str(), parameters.c_str());
  std::string program = file;
  // A name without a slash gets "./" only when that file exists in the current directory, so
  // "forminst" becomes "./forminst" and runs from there.
  if (file.find('/') == std::string::npos && platform::fileExists(file)) program = "./" + file;
  std::vector<std::string> argv{program};
  for (auto& a : platform::splitCommandLine(parameters)) argv.push_back(a);
  int code = 0;
  int err = platform::runAndWait(argv, code);
  if (err != 0) {
    app::Log("CmdExecWait ShellExecuteEx err=0x%lX, fun=%d\r\n", static_cast<unsigned long>(err), 1);
    return err ? err : -1;
  }
  app::Log("CmdExecWait OK, pRetCode = %ld\r\n", static_cast<long>(code));
  // exitCode may be null; the code is then dropped.
  if (exitCode) *exitCode = code;
  return 0;
}

}  // namespace setup
