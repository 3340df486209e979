// The XDG base and user folders: where desktop entries, the MIME database and the user's desktop
// live on this platform.
#pragma once
#include <string>
#include <vector>

namespace platform {

// $XDG_DATA_HOME, else ~/.local/share (no trailing '/').
std::string xdgDataHome();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share.
std::vector<std::string> xdgDataDirs();
// $XDG_CONFIG_HOME, else ~/.config.
std::string xdgConfigHome();
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::string> xdgConfigDirs();
// A folder of user-dirs.dirs ("DESKTOP", "DOCUMENTS", ...): the variable XDG_<name>_DIR, then the
// file in the config home, else ~/<fallback>. Empty when there is no home.
std::string xdgUserDir(const std::string& name, const std::string& fallback);
// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop).
std::string desktopDir();
// The user's applications folder for desktop entries: <data home>/applications.
std::string userApplicationsDir();

}  // namespace platform
