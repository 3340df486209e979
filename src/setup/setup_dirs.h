// The directories of an installation: where setup runs from, which program directory it proposes,
// and the checks and creation of the directory the user gives.
#pragma once
#include <string>

#include "setup/installation.h"

namespace setup {

// The installation directory (setup's own folder) and the variant flag. False when the folder
// cannot be determined.
bool DetermineInstallDir(Installation& inst);

// The proposal without an earlier installation: "VELMARK/TARNOVW" in the user's home.
std::string DefaultProgramDir();

// The program directory of an earlier installation (key tree value "DIR", or "DIRM" for the
// variant, machine-wide), with a final '/' when it has text.
std::string ReadEarlierProgramDir(bool variant);

// Checks the kit (its first archive must be there; else message 1211) and settles the proposal:
// an earlier directory without the main program is dropped, none at all becomes the default.
bool SetUpDirs(Installation& inst);

// The checks of the directory dialog's OK: blanks cut, a final '/', a relative name taken below
// the installation directory ("~/" below the home); message 1205 for an unusable name, 1204 when
// the file system is not a writable disk whose free space can be read. False: stay in the dialog.
bool CheckProgramDir(const Installation& inst, std::string& dir);

// Creates the directory with every missing parent (message 1207 on failure, 1205 when it still
// cannot be entered), replaces it by its full form with a final '/', and goes back to the
// installation directory.
bool CreateAppDir(const Installation& inst, std::string& dir);

}  // namespace setup
