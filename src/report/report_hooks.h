// What the report engine adds to the program: the form fill command (1204) of the menu and of a
// batch job, and the deletion of the guided test's reports when the program ends.
#pragma once

namespace report {

// Sets the session's hook that deletes the reports of the LUXATOR 5 mode when the program ends.
void InstallReportHooks();

// Command 1204 on the loaded data file. In a batch form fill: fill the form into the report
// without dialogs, copy or print it as the command line says, and end the program (command 1000);
// a fill that fails sets the batch failure flag, so the result file says "ERR". Otherwise the menu
// command: ask for template and report and fill (opening the report is the editor part's).
void FillFormCommand();

// Registers FillFormCommand as command 1204 and the next-step dialog as 1238, installs the field
// producers, the value test's field preparation and the value test of fills, and the hooks above.
void RegisterReportCommands();

}  // namespace report
