// The menu commands of the testers this subsystem reads itself ("Kalorin 204" 1242 and
// "Kalorin C" 1244), and the reading jobs of the command line that run them: "/2r" and "/kr"
// followed by a target path read the tester on the port of the settings, copy the new data file
// to the target and end the program.
#pragma once
#include <functional>
#include <string>

#include "device/port_selection.h"

namespace device {

// The menu dialog's port list (control 1203).
PortListBox& MenuPortList();

// What the menu does with a new data file after an interactive read (it has joined the recent
// data files then): by default it is loaded and listed, and the next-step dialog follows. nullptr
// restores the default.
using NewDataFileHandler = std::function<void(const std::string& path)>;
void setNewDataFileHandler(NewDataFileHandler handler);

// After an interactive read stored a new data file: it joins the recent data files and goes to
// the handler above.
void NewDataFileRead(const std::string& path);

// A reading command: the common start, the reader, the handling after a successful read.
// readTarget is the target of a command-line job ("" in the menu). True when a data file was
// stored.
bool RunReadCommand(int command, PortListBox& portList, const std::string& readTarget);

// Registers the reading commands 1239, 1241, 1242, 1243, 1244 and the clearing 1213.
void RegisterReadCommands();

}  // namespace device
