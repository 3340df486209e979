// The menu dialog's own commands that need nothing but the frame: opening a report (1205) and the
// documents of the recent lists, handed to the office part or, until it is built, to the desktop's
// default application.
#pragma once
#include <functional>
#include <string>

namespace app {

// Opens a report or a workbook in its program. False after telling the user why not.
bool OpenReportFile(const std::string& path);
bool OpenWorkbookFile(const std::string& path);
// The desktop's default application for a document (the platform launcher).
bool OpenWithDesktop(const std::string& path);

// Command 1205: the open dialog on the report list, the file joins the list and opens.
void OpenReportCommand();

// Registers 1205 with the program.
void RegisterMenuCommands();

}  // namespace app
