// The menu dialog's own commands that need nothing but the frame: opening a report (1205) and the
// documents of the recent lists, handed to the office part or, until it is built, to the desktop's
// default application.
#pragma once
#include <functional>
#include <string>

#include "app/settings.h"

namespace app {

// Opens a report or a workbook in its program. False after telling the user why not.
bool OpenReportFile(const std::string& path);
bool OpenWorkbookFile(const std::string& path);
// The desktop's default application for a document (the platform launcher).
bool OpenWithDesktop(const std::string& path);

// Command 1205: the open dialog on the report list, the file joins the list and opens.
void OpenReportCommand();

// Commands 1005, 1006, 1007: the folder dialog "Pfad für Dateien wählen" on entry 0 of the list; the
// chosen folder (with its trailing separator) becomes entry 0, which the folder watch follows.
void ChooseListFolder(FileGroup group);

// Registers 1205 and 1005-1007 with the program.
void RegisterMenuCommands();

}  // namespace app
