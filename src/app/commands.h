// Every action of the program is a command to the menu dialog: from its buttons, the main menu,
// the command line or a DDE partner. The command table holds one entry per command (number, name,
// label, where it shows, the enabled rule and the action); the menu dialog, the command line and
// the DDE partner all read it. Subsystems fill in the actions of their commands; a command without
// an action belongs to a subsystem that is not built and shows disabled.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace app {

// The numbers, defined here once for the whole program.
enum Command : int {
  kCmdExit = 1000,
  kCmdShowWindow = 1002,
  kCmdIntroduction = 1003,
  kCmdDataFolder = 1005,
  kCmdReportFolder = 1006,
  kCmdWorkbookFolder = 1007,
  kCmdDumpSwitch = 1008,
  kCmdTestCom = 1009,
  kCmdShowPaths = 1011,
  kCmdLoadDataFile = 1201,
  kCmdFillForm = 1204,
  kCmdOpenReport = 1205,
  kCmdClearMemory = 1213,
  kCmdService = 1217,
  kCmdNextStep = 1238,
  kCmdReadDoranex = 1239,
  kCmdReadNanovexOnline = 1240,
  kCmdReadNanovexMemory = 1241,
  kCmdReadKalo204 = 1242,
  kCmdReadKaloQsm = 1243,
  kCmdReadKaloC = 1244,
  kCmdReadLx5Online = 1245,
  kCmdReadLx5Ir = 1246,
  kCmdReadKaloM = 1247,
  kCmdSendKaloM = 1248,
  kCmdSendQxn = 1250,
  kCmdReadOrbelon = 1252,
  kCmdSendOrbelon = 1253,
  kCmdReadDoranex4 = 1255,
  kCmdReadDoranex4Xml = 1256,
  kCmdSendDoranex4 = 1257,
  kCmdSendDoranex4Stick = 1258,
  kCmdNewWorkbook = 10101,
  kCmdAppendWorkbook = 10102,
  kCmdOpenWorkbook = 10103,
};

// Where a command shows on the desktop.
enum class CommandPlace {
  Hidden,        // posted by the program itself (fill, next step, sends, Excel steps)
  MainMenu,      // an item of the main menu "MMENU"
  TesterButton,  // a reading or on-line button of the menu dialog, in the order of the table
  MenuButton,    // another button of the menu dialog
};

using CommandHandler = std::function<void()>;

struct CommandEntry {
  int id = 0;
  std::string name;   // "IDD_READ_KALO_204", "IDM_EXIT": for the log and the DDE partner
  std::string label;  // UTF-8 with its accelerator "&": "Kalorin 204"
  CommandPlace place = CommandPlace::Hidden;
  std::function<bool()> enabled;  // none: enabled whenever there is an action
  CommandHandler action;          // none: the subsystem is not built

  // The command can run now.
  bool available() const { return action && (!enabled || enabled()); }
};

class CommandTable {
 public:
  // A table holding every command of the program, without actions.
  CommandTable();
  // The entry of a number; a number not in the table gets a hidden entry of its own.
  CommandEntry& entry(int id);
  const CommandEntry* find(int id) const;
  // The entries of a place in table order.
  std::vector<const CommandEntry*> at(CommandPlace place) const;
  const std::vector<CommandEntry>& entries() const { return entries_; }
  // Told after every command that ran (the menu dialog refreshes its display).
  std::function<void(int id)> afterRun;

 private:
  std::vector<CommandEntry> entries_;
};

CommandTable& commands();

// Sets (or replaces) the action of a command.
void RegisterCommand(int id, CommandHandler handler);
// Sets the enabled rule of a command (it applies on top of having an action).
void SetCommandEnabledRule(int id, std::function<bool()> rule);
bool HasCommand(int id);
// Runs a command now. A command without an action is logged and, in a job on a batch data file,
// ends the program (the job cannot go on).
void RunCommand(int id);
// Runs it once the current command has finished, like a posted window message.
void PostCommand(int id);

}  // namespace app
