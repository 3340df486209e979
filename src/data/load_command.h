// The menu's command 1201, "open a data file": a batch data file of the command line, or the file
// the user picks, is loaded; the job's next command follows, and a batch job whose file does not
// load ends (command 1000), so the load messages show in a batch job too.
#pragma once

namespace data {

// Registers the data part's commands with the menu (app::RegisterCommand).
void RegisterDataCommands();

// The command itself.
void LoadDataFileCommand();

}  // namespace data
