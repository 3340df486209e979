// The program group and the desktop shortcuts as XDG desktop entries: a group is a folder below
// the user's applications folder ("VELMARK/TARNOVW" or "ZEPRA10"), a shortcut is "<item>.desktop"
// there or on the desktop. The folders and desktop files are recorded in the settings as
// "uninstpath<n>" and "uninstfile<n>" for an uninstaller.
#pragma once
#include <string>

#include "setup/installation.h"

namespace setup {

// A desktop entry (text of the .desktop file) that starts targetDir/targetFile in targetDir.
std::string DesktopEntryText(const std::string& item, const std::string& targetDir, const std::string& targetFile);

// Quotes one argument of an Exec line as the desktop entry format asks.
std::string QuoteExecArgument(const std::string& arg);

// Adds a shortcut to the group folder or (onDesktop) to the desktop. 1 on success, 0 on failure.
int AppendStartMenu(Installation& inst, const std::string& group, const std::string& item,
                    const std::string& targetDir, const std::string& targetFile, int iconNumber, bool onDesktop);

}  // namespace setup
