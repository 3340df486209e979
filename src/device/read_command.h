// What every tester read has in common: the start (the command's line in the dump log and a
// fresh temporary data file "TNV..." for the reader to fill), and the handling after a successful
// read (the copy to the target of a reading job on the command line, or the naming of the new
// data file in the data folder and the copy there).
#pragma once
#include <string>

#include "app/commands.h"

namespace device {

// The reading commands of the menu.
enum ReadCommand : int {
  kReadDoranex = app::kCmdReadDoranex,
  kReadNanovexMemory = app::kCmdReadNanovexMemory,
  kReadKalorin204 = app::kCmdReadKalo204,
  kReadKalorinQsm = app::kCmdReadKaloQsm,
  kReadKalorinC = app::kCmdReadKaloC,
  kReadKalorinM = app::kCmdReadKaloM,
  kReadOrbelonXml = app::kCmdReadOrbelon,
  kReadDoranex4Etc = app::kCmdReadDoranex4,
  kReadDoranex4Xml = app::kCmdReadDoranex4Xml,
};

// "IDD_READ_KALO_204" and so on; "" for other numbers.
const char* readCommandName(int command);

// Logs "`IDD_READ_..." and creates the temporary data file; its path, or "" after telling the
// user that no temporary file could be made.
std::string BeginReadCommand(int command);

struct AfterReadResult {
  bool stored = false;      // the data file is in place
  std::string dataFile;     // where (the target, or the chosen name)
  bool endProgram = false;  // a reading job of the command line is done
};

// After a reader wrote tempDataFile with the given filter index. With a read target the file is
// copied there and the program may end; otherwise it is named (asked for when ASKFNAME is on),
// the tester's log file, if any, moves beside it, and it is copied into place; the caller then
// loads it. The temporary file is deleted once stored or when the person cancelled the name; a
// file that could not be stored stays and its path is shown. Reduced data (a read that fell back
// to fewer values) never replace an existing file without a yes to the overwrite question.
AfterReadResult HandleSuccessfulRead(int command, const std::string& tempDataFile, int filterIndex,
                                     const std::string& readTarget, const std::string& logFile = "",
                                     bool reducedData = false);

}  // namespace device
