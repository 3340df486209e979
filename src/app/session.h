// The state of one run of the program: what the command line asked for, what the start-up found,
// and the places where the later subsystems plug in.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace app {

// The word lists "O", "A", "Z", "Q" of "VT100STR." that the value test offers for fields 501..504.
struct ValueTestWordLists {
  std::vector<std::string> O, A, Z, Q;
};
ValueTestWordLists ReadValueTestWordLists(const std::string& path);

// Where subsystems built later hook into start-up and shut-down. Each does nothing until set.
struct StartUpHooks {
  std::function<void()> readEditorList;            // the editors a report can open in
  std::function<bool()> loadOnlineLimits;          // LUXATOR 5 mode: false ends the program
  std::function<void()> runLimitsEditor;           // "/setlimit"
  std::function<void()> deleteFormEngineTempFiles;
  std::function<void()> waitForExcelWorker;
  std::function<int()> comPortNumberInUse;         // the port written back as comport
  // Opens a report or a workbook in its program; until the office part sets them the desktop's
  // default application opens the file.
  std::function<void(const std::string&)> openReport;
  std::function<void(const std::string&)> openWorkbook;
  std::function<void()> startDdeServer;            // once the main window exists (not in batch jobs)
  std::function<void()> closeDdeConversations;     // when the main window goes
  std::function<bool()> ctrlKeyHeld;               // the desktop: the Ctrl key is down now
};

struct Session {
  StartOptions options;
  ValueTestWordLists wordLists;
  bool remoteVariant = false;   // "tnvrem.exe" in the program directory
  // A DDE partner said "open": the menu dialog shows its data-file and reading buttons, ORBELON too.
  bool ddeOpened = false;
  int inputDataTest = 0;
  char decimalSeparator = '.';
  // Set by every step of a command-line job that fails (a refused data file or form, a failed fill,
  // read, Word print or copy to TARGET, a command this build lacks): the result file says "ERR"
  // and the exit code is not 0.
  bool batchResultFailed = false;
  // A file named alone on the command line or handed over by a second start, until the command
  // that opens it takes it: a data file for 1201, a form template for the next fill (1204).
  std::string dataFileToOpen;
  std::string formToFill;
  int exitCode = 0;
  StartUpHooks hooks;
};

Session& session();

}  // namespace app
