/*
 * Runs the frame's small service commands on files in the program directory. Each command checks
 * that its file exists and reports a missing one. Otherwise it starts or opens the file and tells
 * the user when that fails. RegisterServiceCommands binds these commands and the service button's
 * handler to their command numbers.
 */
#include "app/service_commands.h"

#include <unistd.h>

#include <string>

#include "app/commands.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/service_log.h"
#include "app/session.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/launch.h"

namespace app {
namespace {

// The port handed to the test connection is the one a hook reports in use. Without that hook it is
// the configured zero-based index plus one, so index 2 gives 3.
int selectedPortNumber() {
  const Session& s = session();
  return s.hooks.comPortNumberInUse ? s.hooks.comPortNumberInUse() : settings().comPortIndex + 1;
}

}  // namespace

void OpenIntroduction() {
  std::string path = settings().programDir + kIntroductionFile;
  if (!platform::fileExists(path)) {
    MsgBox(kMbInformation, msg::kCannotOpen, kIntroductionFile);
    return;
  }
  if (platform::openWithDesktop(path) != 0) MsgBox(kMbInformation, msg::kCannotRun, kIntroductionFile, "");
}

void OpenTestConnection() {
  std::string path = settings().programDir + kTestConnectionFile;
  if (!platform::fileExists(path)) {
    MsgBox(kMbInformation, msg::kCannotOpen, kTestConnectionFile);
    return;
  }
  bool started;
  // An executable file is run with the port as its argument, and its exit code must also be 0. Any
  // other file goes to the desktop's opener.
  if (::access(path.c_str(), X_OK) == 0) {
    // The connection file opens its terminal window and returns at once; it fails when there is
    // no terminal program to open.
    int exitCode = 0;
    started = platform::runAndWait({path, "COM" + std::to_string(selectedPortNumber())}, exitCode) == 0 &&
              exitCode == 0;
  } else {
    started = platform::openWithDesktop(path) == 0;
  }
  if (!started) MsgBox(kMbInformation, msg::kCannotRun, "HyperTerminal", "");
}

void ShowInstallPaths() {
  const Settings& s = settings();
  MsgBox(kMbInformation, "Der Programmpfad enthält:\n  %s", s.programDir.c_str());
  MsgBox(kMbInformation, "Der INI-Pfad enthält:\n  %s", s.iniPath.c_str());
}

void RegisterServiceCommands() {
  RegisterCommand(kCmdIntroduction, OpenIntroduction);
  RegisterCommand(kCmdTestCom, OpenTestConnection);
  RegisterCommand(kCmdShowPaths, ShowInstallPaths);
  RegisterCommand(kCmdService, RunServiceFunctions);
}

}  // namespace app
