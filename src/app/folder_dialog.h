// SelectDevDataDir: the folder dialog every part of the program uses. The office helper library
// shows it (FolderBrowser); the library asks through the program's Host, so the desktop shows its
// folder dialog and a headless run takes the answer script.
#pragma once
#include <string>

namespace app {

inline constexpr int kFolderChosen = 0;
inline constexpr int kFolderNotChosen = 8;

// Opens the dialog on `folder` (shortened at its last '/' until it exists) with the title
// "TARNOVW" or "TARNOVW - <title>". 0 with the chosen folder in `folder` (at most 261 characters),
// or 8 with `folder` cleared.
int SelectDevDataDir(std::string& folder, const char* title);

}  // namespace app
