// Reading the files that testers and their tools leave behind: the export files of the KALORIN M
// (command 1247, "/mr"), the ORBELON (1252, "/ur") and the DORANEX4 (1255 through its exchange
// program, "/4r"; 1256 a file the person picks), and a tester's log file after a failed read or
// conversion. The driver library converts them into a data file.
#pragma once
#include <string>

namespace device {

// The name of the copy of an export, with the tester's header line in front, that the library
// converts; it lives in the data folder.
inline constexpr const char* kLastXmlFile = "lastXML.log";

// source into tempDataFile through the library. With a header the source is first copied behind
// the header line (and CR LF) into "lastXML.log" in the data folder, which the library then
// reads; without one the source itself is converted. The filter index, or -1 after telling the
// person why not.
int ConvertDeviceFile(const std::string& source, const std::string& tempDataFile, bool handHeld,
                      const char* header);

// The log-file conversion loop: the person picks a log file, it is converted; again until it works or the person cancels. True when a data file was stored.
bool RunLogFileConversion(int command, const std::string& tempDataFile, const std::string& readTarget);

// Commands 1247, 1252, 1255 and 1256: the common start, the export found or picked, its
// conversion (the log-file conversion when that fails) and the storing of the new data file.
// readTarget is the target of a reading job of the command line ("" in the menu).
bool RunFileConversionCommand(int command, const std::string& readTarget);

// Registers the commands 1247, 1252, 1255 and 1256 with the program.
void RegisterFileConversionCommands();

}  // namespace device
