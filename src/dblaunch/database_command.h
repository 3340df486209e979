// The command that opens a database: the open command registered for the document type of ".MDB"
// files (on this platform the MIME type of "*.mdb" and its default application, or a class
// registered in the key tree), else the desktop's opener. The front-end path goes in place of
// "%1", or after the command.
#pragma once
#include <string>

namespace platform {
class ClassView;
}

namespace dblaunch {

inline constexpr std::size_t kTypeNameMax = 180;
inline constexpr std::size_t kCommandMax = 190;

// The registered open command of ".MDB" documents; "" when none.
std::string FindDatabaseCommand(const platform::ClassView& classes);

// The command line that starts the command with the front end: a program path ending in ".EXE"
// that holds a blank is put in double quotes; the front end replaces "%1" or is appended after a
// blank (in double quotes when it holds a blank itself).
std::string BuildCommandLine(std::string command, const std::string& frontEnd);

// What tarnovacc does: the command line for the front end in programDir, using the fallback
// opener when nothing is registered.
std::string DatabaseCommandLine(const std::string& programDir, const platform::ClassView& classes);

// Starts a command line and does not wait for it; empty arguments are left out. 0 or errno.
int StartCommandLine(const std::string& line);

}  // namespace dblaunch
