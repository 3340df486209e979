// Where things live on this machine: the program directory and the XDG folders that stand in for
// the Windows shell folders (documents, shared documents, temporary folder, runtime folder).
#pragma once
#include <string>

namespace platform {

// Directory of the running executable, always ending in '/'. Tests may override it.
std::string programDir();
void setProgramDirForTesting(const std::string& dir);

// $XDG_CONFIG_HOME/tarnovw/ (fallback ~/.config/tarnovw/), created on demand; ends in '/'.
// Holds the key tree files and TARNOVW.INI.
std::string configDir();

// XDG_DOCUMENTS_DIR from user-dirs.dirs, else ~/Documents; no trailing '/'. Empty when no home.
std::string documentsDir();

// $TMPDIR, else /tmp; no trailing '/'.
std::string tempDir();

// $XDG_RUNTIME_DIR, else the temporary folder; no trailing '/'. Lock files and sockets live here.
std::string runtimeDir();

// $HOME (or the password database); empty when unknown.
std::string homeDir();

// The working directory, ending in '/'; "" when it cannot be told.
std::string currentDir();

// Path helpers on '/' separated paths.
std::string joinPath(const std::string& dir, const std::string& name);
std::string withTrailingSlash(std::string dir);
std::string withoutTrailingSlash(std::string dir);
std::string fileNamePart(const std::string& path);  // after the last '/'
std::string dirPart(const std::string& path);       // up to and including the last '/'
std::string extensionOf(const std::string& path);   // without the dot, as written; "" when none

}  // namespace platform
