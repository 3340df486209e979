// The menu's command 1201, "open a data file": a batch data file of the command line, or the file
// the user picks, is loaded; the job's next command follows, and a batch job whose file does not
// load ends (command 1000), so the load messages show in a batch job too.
#pragma once
#include <string>

namespace data {

// Registers the data part's commands with the menu (app::RegisterCommand).
void RegisterDataCommands();

// The command itself.
void LoadDataFileCommand();

// Loads a file the user picked (from the dialog or the recent data files) and makes it current;
// the next-step dialog follows. When it does not load, the file loaded before stays current.
bool LoadChosenDataFile(const std::string& path);

}  // namespace data
