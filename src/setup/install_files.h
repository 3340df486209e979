// The installation proper, after the agreement: old templates out, the archives unpacked, the first
// settings written, the forms installer run, the language marker set and the uninstall entry made.
#pragma once
#include "setup/installation.h"

namespace setup {

// 1 when everything was installed, 0 after a failure (its message was shown; files already
// unpacked stay in place).
int InstallFiles(Installation& inst);

// Step by step (tests).
void RemoveOldTemplates(const std::string& programDir);
int UnpackArchives(Installation& inst);
bool WriteFirstSettings(Installation& inst);

}  // namespace setup
