// What the office part adds to the program: the menu commands for reports and workbooks, the
// editor after a fill, the editor list at start, and the DDE server for the program's lifetime.
#pragma once

namespace office {

// The menu's own commands (1205 and the double clicks in the recent reports 1261 and workbooks
// 1262) open files through the session's hooks openReport and openWorkbook, which this sets to
// EditFile and to the checked opening of a workbook.
void RegisterOfficeCommands();

}  // namespace office
