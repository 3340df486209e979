// A file named alone on the command line, as a file manager starts the program for a double-clicked
// data file or form template ("tarnovw %f"), and the same file handed over by a second start to the
// running program. It opens like "Speicherdatei öffnen" (a data file) or as the form of the next fill
// (a form template).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// Data files ".pp", ".pt", ".ps", ".pm", ".p2" and form templates ".frm", in either case.
bool HasOpenableExtension(const std::string& path);
bool IsFormTemplateName(const std::string& path);

// The absolute path of an existing regular file with an openable extension; nothing otherwise.
std::optional<std::string> OpenableFile(const std::string& path);

// The file when the arguments are exactly one such file and nothing else. An argument starting
// with "-" is always an option; one starting with "/" is a file only when it is an existing file of
// that kind, else it keeps its meaning as an option ("/h", "/x...").
std::optional<std::string> FileNamedAlone(const std::vector<std::string>& args);

// Sets the file as the pending data file or form of the session and posts the command that opens
// it: 1201 for a data file, 1204 for a form template.
void OpenNamedFile(const std::string& absolutePath);

}  // namespace app
