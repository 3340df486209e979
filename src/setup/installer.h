// The run of the installer: directory dialog (state 1), agreement and installation (2), program
// group (3), final message (4), quit (100). Every failure shows its message and ends through 100.
#pragma once
#include "setup/installation.h"

namespace platform {
class ClassView;
}

namespace setup {

// The directory dialog's title: "Programm Setup - TARNOVW V10.0" (and " - ZEPRA10" for the variant).
std::string DirectoryDialogTitle(const Installation& inst);

// State 1: asks for the program directory until one passes the checks and exists, or the user
// ends. Without a person and without an answer in the script, the proposal is taken.
bool InstDirDialog(Installation& inst, const platform::ClassView& classes);

// The agreement page: true when accepted. The license is the kit's RTF file.
bool LicenseDialog(const Installation& inst);

// State 3: the program group and the desktop shortcut. The next state.
int AddProgramGroup(Installation& inst);

// Runs the states from 1 to 100. True when the installation ended with message 1212.
bool RunInstaller(Installation& inst, const platform::ClassView& classes);

// The whole program: second-start guard, directories, dump log, states. The exit code (0 when
// installed, 1 otherwise).
int SetupMain();

}  // namespace setup
