/*
 * Decides whether a path names a data file or a form template the program can open, and turns it
 * into an absolute path. It then hands that path to the session as the pending file and posts the
 * command that opens it.
 */
#include "app/named_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/session.h"
#include "platform/ascii.h"
#include "platform/paths.h"

namespace app {

bool IsFormTemplateName(const std::string& path) { return platform::asciiLower(platform::extensionOf(path)) == "frm"; }

bool HasOpenableExtension(const std::string& path) {
  std::string ext = platform::asciiLower(platform::extensionOf(path));
  // The comparison is made on the lowered extension, so "X.PP" and "x.pp" both match.
  for (const char* e : {"pp", "pt", "ps", "pm", "p2", "frm"})
    if (ext == e) return true;
  return false;
}

std::optional<std::string> OpenableFile(const std::string& path) {
  if (path.empty() || !HasOpenableExtension(path)) return std::nullopt;
  struct stat st;
  // A missing file, a directory or any other non-regular entry gives nothing.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Already absolute, so it is returned unchanged.
  if (path[0] == '/') return path;
  // A name relative to where the program was started: the recent list and a running instance
  // need it whole.
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return std::nullopt;
  // A leading "./" is stripped so that "./a.pp" joins as "<cwd>/a.pp" rather than "<cwd>/./a.pp".
  std::string name = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  return platform::joinPath(cwd, name);
}

std::optional<std::string> FileNamedAlone(const std::vector<std::string>& args) {
  // Exactly one non-empty argument that does not start with "-"; "/h" passes this check but then
  // fails OpenableFile unless such a file exists.
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return std::nullopt;
  return OpenableFile(args[0]);
}

void OpenNamedFile(const std::string& absolutePath) {
  Session& s = session();
  Log("Open named file <%s>\r\n", absolutePath.c_str());
  // ".frm" becomes the form of the next fill, and every other openable extension is loaded as a
  // data file.
  if (IsFormTemplateName(absolutePath)) {
    s.formToFill = absolutePath;
    PostCommand(kCmdFillForm);
  } else {
    s.dataFileToOpen = absolutePath;
    PostCommand(kCmdLoadDataFile);
  }
}

}  // namespace app
