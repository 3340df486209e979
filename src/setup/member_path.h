// Where an archive member may go: below the program directory and nowhere else. A stored name is
// split at '\\' and '/' into folder names and a file name; an absolute name, a drive, an empty
// part, "." or "..", a control character, or a symbolic link on the way is refused, and folders
// are opened one by one without following links, so that no name can lead out of the directory.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace setup {

// The parts of a stored member name (Windows-1252 bytes), each as a UTF-8 file name; nullopt when
// the name is refused.
std::optional<std::vector<std::string>> memberPathParts(const std::string& storedName);

// Outcome of looking up a member's place below the root folder.
struct MemberPlace {
  enum Status { Ok, Refused, SystemError } status = SystemError;
  int folderFd = -1;  // the folder that holds the member (caller closes it)
  std::string leaf;   // the member's file name in that folder
  int error = 0;      // errno for SystemError
};

// Checks (create=false: nothing is created, missing folders are fine, folderFd stays -1) or opens
// (create=true: missing folders are made) the place of a member below rootFd. A link as folder or
// as the member itself is refused.
MemberPlace placeMember(int rootFd, const std::vector<std::string>& parts, bool create);

}  // namespace setup
