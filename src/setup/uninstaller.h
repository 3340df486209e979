// uninst, the uninstaller that setup registers ("UninstallString", the group's "UnInstall"
// entry). After a confirmation it removes what the installation made and nothing else:
//  - the desktop entries setup recorded ("uninstfile<n>" files, the entries in the "uninstpath<n>"
//    group folders), when they start a program of this program directory; emptied group folders;
//  - the files listed in the program directory's "uninst.lst" that are unchanged since they were
//    installed, then the folders this leaves empty and the program directory when it is empty;
//  - the uninstall entry and the "DIR"/"DIRM" value when they name this program directory.
// A changed file, anything not listed, the backup folders, the data folder and the settings stay.
#pragma once
#include <string>
#include <vector>

namespace setup {

// A desktop entry that setup made for a program of this directory: a regular file whose
// "[Desktop Entry]" group has "Path=" naming the program directory.
bool IsOurDesktopEntry(const std::string& path, const std::string& programDir);

struct UninstallResult {
  std::vector<std::string> removedEntries;  // desktop entries (full paths)
  std::vector<std::string> removedFiles;    // below the program directory
  std::vector<std::string> changedFiles;    // kept: changed since the installation
  std::vector<std::string> failedFiles;     // kept: could not be removed
  bool listMissing = false;                 // no "uninst.lst": no file was touched
  bool programDirRemoved = false;
};

class Uninstaller {
 public:
  // programDir: the installation's folder (uninst's own); dataFolder: the user's data folder,
  // which is never removed, nor any folder holding it ("" when none is set).
  Uninstaller(std::string programDir, std::string dataFolder);

  void removeDesktopEntries();
  void removeInstalledFiles();
  void removeRegistration();

  const UninstallResult& result() const { return result_; }
  // The final message: what was removed, and what stayed and why.
  std::string report() const;

 private:
  bool mayRemoveFolder(const std::string& dir) const;

  std::string programDir_;  // ends in '/'
  std::string dataFolder_;  // ends in '/' or is empty
  UninstallResult result_;
};

// The whole program: dump log, confirmation (No is the default, so a script must answer yes),
// the three steps and the final message. Exit code 0 when uninstalled, 1 when declined.
int UninstMain();

}  // namespace setup
