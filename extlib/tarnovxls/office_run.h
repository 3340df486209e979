// Running the helper programs of the office stand-in: LibreOffice headless (each run with a private
// profile, so runs in parallel never share one) and the CUPS client programs.
#pragma once
#include <string>
#include <vector>

namespace tnvxls {

// The dump log function handed over by START_TESCIK (may be null).
void xlsLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A folder of our own in $TMPDIR, removed with everything in it when the object goes.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs argv with standard output going to outFile ("" for /dev/null) and standard error to errFile,
// and waits at most timeoutMs for it (a program that hangs is ended). The exit code, or -1 when it
// could not start or was ended.
int runProgram(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
               int timeoutMs);

// The LibreOffice program: TARNOVW_SOFFICE when set, else "soffice" from PATH.
std::string sofficeProgram();

// Converts a document into the format that the extension names ("pdf", "odt", "docx", ...), writing
// <work>/out/<name>.<extension>. The path of the result, or "" when LibreOffice failed.
std::string convertDocument(const WorkDir& work, const std::string& document, const std::string& extension);

// Hands a file to CUPS with lp, for the queue given or the default one (""). True when CUPS took it.
bool submitToPrinter(const WorkDir& work, const std::string& file, const std::string& queue, const std::string& title);

// The CUPS queues (lpstat -e) with the default one first; empty when CUPS has none or is absent.
// *defaultQueue receives the default queue ("" when there is none).
std::vector<std::string> printerQueues(const WorkDir& work, std::string* defaultQueue);

// The first line of a text file, for the log.
std::string firstLineOf(const std::string& path);

}  // namespace tnvxls
