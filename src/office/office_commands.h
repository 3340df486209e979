// What the office part adds to the program: the menu commands for reports and workbooks, the
// editor after a fill, the editor list at start, and the DDE server for the program's lifetime.
#pragma once

namespace office {

inline constexpr int kCmdReportList = 1261;    // double click in the recent reports
inline constexpr int kCmdNewWorkbook = 10101;
inline constexpr int kCmdAppendWorkbook = 10102;
inline constexpr int kCmdOpenWorkbook = 10103;
inline constexpr int kCmdWorkbookList = 1262;  // double click in the recent workbooks

// "&Protokolldatei öffnen" (1205): the open dialog on the recent reports, then the editor.
void OpenReportCommand();
// A report of the recent list (entry 1, where the double click has moved it) in the editor.
void OpenRecentReportCommand();

void RegisterOfficeCommands();

}  // namespace office
