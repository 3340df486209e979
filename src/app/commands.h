// Every action of the program is a command to the menu dialog: from its buttons, the main menu,
// the command line or a DDE partner. Subsystems register what their commands do; the start-up posts
// the command the command line asks for.
#pragma once
#include <functional>

namespace app {

enum Command : int {
  kCmdExit = 1000,
  kCmdShowWindow = 1002,
  kCmdIntroduction = 1003,
  kCmdLoadDataFile = 1201,
  kCmdFillForm = 1204,
  kCmdOpenReport = 1205,
  kCmdNextStep = 1238,
  kCmdReadKalo204 = 1242,
  kCmdReadKaloC = 1244,
  kCmdReadLx5Online = 1245,
  kCmdReadKaloM = 1247,
  kCmdSendKaloM = 1248,
  kCmdSendQxn = 1250,
  kCmdReadOrbelon = 1252,
  kCmdSendOrbelon = 1253,
  kCmdReadDoranex4 = 1255,
  kCmdSendDoranex4 = 1257,
  kCmdSendDoranex4Stick = 1258,
};

using CommandHandler = std::function<void()>;

// Registers (or replaces) what a command does.
void RegisterCommand(int id, CommandHandler handler);
bool HasCommand(int id);
// Runs a command now. A command nobody registered is logged; in a job of the command line it shows
// that the function is not available, fails the job and ends the program.
void RunCommand(int id);
// Runs it once the current command has finished, like a posted window message.
void PostCommand(int id);

}  // namespace app
