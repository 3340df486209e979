// Reading a tester through the driver library: the DORANEX/MIRALEX testers (1239, device code 0),
// the KALORIN QSM (1243, device code 1) and the NANOVEX memory (1241, the hand-held tester). The
// library reads the tester into a log file beside the temporary data file and converts the log
// into it. Also the clearing of a tester's memory (1213).
#pragma once
#include <string>

#include "device/port_selection.h"

namespace device {

// The log beside the temporary data file: its extension replaced by ".LOG" (appended when the
// name has none, or one of more than 4 characters with the point, or one holding a folder
// separator), ".LO~" where that would be the file itself; at most 260 characters.
std::string LogPathFor(const std::string& tempDataFile);

// Reads the tester (mode: port index in the low word, device code in the high word) into
// tempDataFile. The filter index (0 or above) on success; -2 when the hand-held tester's memory
// holds nothing or when the person wants to convert a log file instead; -1 otherwise. *logPath
// receives the log's path (it may exist after a success, to be moved beside the data file).
int ReadDeviceViaLog(const std::string& tempDataFile, int mode, bool handHeld, std::string* logPath);

// Commands 1239, 1241, 1243 after their common start: the port check, the read, the messages of
// the hand-held tester. As ReadDeviceViaLog.
int ReadThroughDriver(int command, PortListBox& portList, const std::string& tempDataFile, std::string* logPath);

// Command 1213: after the port check and a yes to "Gerätespeicher löschen?", CLEARMEM.
void ClearDeviceMemory(PortListBox& portList);

}  // namespace device
