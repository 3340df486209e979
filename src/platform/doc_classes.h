// The document classes of the desktop, asked the way the program asks the Windows class root:
// keys with a default value and a subkey "shell\open\command" holding the open command line.
//
// The keys come from two places, enumerated in this order:
//  1. the key tree: "Software\Classes" of the current user, then of the machine (how tests and
//     administrators register a class by hand);
//  2. the XDG shared MIME database and desktop entries: an extension key ".mdb" whose default
//     value is the MIME type of "*.mdb", and a key per MIME type whose default value is its
//     comment and whose open command is the Exec line of the desktop's default application for
//     that type (mimeapps.list, mimeinfo.cache, or any entry that lists the type), written as a
//     Windows command line: "%f"/"%u" (and "%F"/"%U") become a quoted "%1", other field codes
//     are dropped, and arguments with blanks are put in double quotes.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ClassKey {
  enum class Source { UserKeyTree, MachineKeyTree, MimeDatabase };
  std::string name;
  Source source = Source::MimeDatabase;
};

class ClassView {
 public:
  // Every key of the class root in enumeration order (a name may appear once per source).
  std::vector<ClassKey> keys() const;
  // The default value of the key's subkey (subkey "" for the key itself, e.g. "shell\\open\\command");
  // nullopt when the subkey or its default value is missing.
  std::optional<std::string> value(const ClassKey& key, const std::string& subkey) const;
};

// The Exec line of a desktop entry as a Windows-style command line (see above); "" for an Exec
// line that cannot be read.
std::string execToCommandLine(const std::string& exec);

// Splits a Windows-style command line into its arguments: blanks separate, double quotes group,
// backslashes count only before a quote.
std::vector<std::string> splitCommandLine(const std::string& line);
// Puts an argument in double quotes when it holds a blank, a tab or a quote (or is empty).
std::string quoteArgument(const std::string& arg);

}  // namespace platform
