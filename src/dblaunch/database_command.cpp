/*
 * Finds the open command registered for .MDB documents in the class view and turns it into a
 * command line for the front end. FindDatabaseCommand reads the document type named by the ".MDB"
 * key, then that type's shell\open\command value. DatabaseCommandLine falls back to the platform
 * opener when nothing is found and passes the result to BuildCommandLine. StartCommandLine splits
 * the resulting line into arguments and launches it without waiting.
 */
#include "dblaunch/database_command.h"


#include <optional>

#include "dblaunch/front_end.h"
#include "platform/ascii.h"
#include "platform/doc_classes.h"
#include "platform/launch.h"

namespace dblaunch {
namespace {


bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A value longer than its buffer cannot be read, as with the Windows registry functions.
std::optional<std::string> readValue(const platform::ClassView& classes, const platform::ClassKey& key,
                                     const std::string& subkey, std::size_t buffer) {
  auto v = classes.value(key, subkey);
  // A value of buffer characters or more is refused, so a type name may hold at most 179
  // characters and a command at most 189.
  if (!v || v->size() >= buffer) return std::nullopt;
  return v;
}

}  // namespace

std::string FindDatabaseCommand(const platform::ClassView& classes) {
  auto keys = classes.keys();
  std::string typeName;
  for (const auto& k : keys)
    if (platform::equalsNoCase(k.name, ".MDB"))
      if (auto v = readValue(classes, k, "", kTypeNameMax); v && !blank(*v)) {
        typeName = *v;
        break;
      }
  if (typeName.empty()) return {};
  for (const auto& k : keys)
    if (platform::equalsNoCase(k.name, typeName))
      if (auto v = readValue(classes, k, "shell\\open\\command", kCommandMax); v && !blank(*v)) return *v;
  return {};
}

std::string BuildCommandLine(std::string command, const std::string& frontEnd) {
  if (command.empty() || command[0] != '"') {
    std::string upper = command;
    for (auto& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    auto exe = upper.rfind(".EXE");
    // Example: C:\My Apps\db.exe %1 becomes "C:\My Apps\db.exe" %1. The last ".EXE" is found on an
    // upper-cased copy of equal length, so its index also fits the original text.
    if (exe != std::string::npos && command.substr(0, exe + 4).find(' ') != std::string::npos)
      command = "\"" + command.substr(0, exe + 4) + "\"" + command.substr(exe + 4);
  }
  auto placeholder = command.find("%1");
  if (placeholder != std::string::npos) {
    // When %1 already sits between double quotes the path goes in bare, since quoting it again
    // would double the quotes.
    bool quoted = placeholder > 0 && command[placeholder - 1] == '"' && placeholder + 2 < command.size() &&
                  command[placeholder + 2] == '"';
    std::string path = quoted || frontEnd.find_first_of(" \t") == std::string::npos ? frontEnd
                                                                                    : platform::quoteArgument(frontEnd);
    return command.replace(placeholder, 2, path);
  }
  // A path with blanks would fall apart into several arguments: quote it.
  std::string path = frontEnd.find_first_of(" \t") == std::string::npos ? frontEnd : platform::quoteArgument(frontEnd);
  return command + " " + path;
}

std::string DatabaseCommandLine(const std::string& programDir, const platform::ClassView& classes) {
  std::string command = FindDatabaseCommand(classes);
  if (command.empty()) command = platform::openerCommand();
  return BuildCommandLine(command, FrontEndFile(programDir));
}

int StartCommandLine(const std::string& line) {
  std::vector<std::string> args;
  for (auto& a : platform::splitCommandLine(line))
    if (!a.empty()) args.push_back(a);
  return platform::startDetached(args);
}

}  // namespace dblaunch
