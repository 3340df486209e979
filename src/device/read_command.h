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

// The extension of the data files of a filter index 1..5 ("pp", "pt", "ps", "pm", "p2").
const char* dataFileExtension(int filterIndex);

// The name proposed for a new data file: the folder of the last data file, the local date and
// time "2024_05_17_14_03_59", a point and the extension of the filter index.
std::string proposedDataFileName(int filterIndex);

struct AfterReadResult {
  bool stored = false;      // the data file is in place
  std::string dataFile;     // where (the target, or the chosen name)
  bool endProgram = false;  // a reading job of the command line is done
};

// After a reader wrote tempDataFile with the given filter index. With a read target the file is
// copied there and the program may end; otherwise it is named (asked for when ASKFNAME is on),
// the tester's log file, if any, moves beside it, and it is copied into place; the caller then
// loads it. The temporary file is deleted in every case.
AfterReadResult HandleSuccessfulRead(int command, const std::string& tempDataFile, int filterIndex,
                                     const std::string& readTarget, const std::string& logFile = "");

}  // namespace device
