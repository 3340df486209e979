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
};

struct Session {
  StartOptions options;
  ValueTestWordLists wordLists;
  bool remoteVariant = false;   // "tnvrem.exe" in the program directory
  bool ddeShowsOrbelon = false; // a DDE partner asked for the ORBELON button
  int inputDataTest = 0;
  char decimalSeparator = '.';
  // Set by the Word print or the copy to TARGET when they fail: the result file says "ERR".
  bool batchResultFailed = false;
  int exitCode = 0;
  StartUpHooks hooks;
};

Session& session();

}  // namespace app
