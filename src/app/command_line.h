// The command line of tarnovw. Options are recognised where an argument starts with them, written
// with "/" or "-" ("-a" is "/a"); an option's value is the rest of that argument or, when that is
// empty, the following argument(s). So `tarnovw -a data.ps form.frm` and
// `tarnovw /a/home/u/data.ps /home/u/form.frm` are the same job.
#pragma once
#include <string>
#include <vector>

namespace app {

enum class Job {
  None,
  FormFill,  // "/a", "/p", "/w", "/W", "/c"
  Send,      // "/ms", "/ss", "/su", "/us", "/4s", "/5s"
  Read,      // "/x", "/mr", "/ur", "/4r", "/2r", "/kr"
};

struct StartOptions {
  std::string commandLine;  // as passed, at most 519 characters (log and result file)
  bool debugStop = false;
  bool orbelon = false;
  bool batch = false;       // selects the batch instance guard
  long templateTestCount = 0;  // "/@", 0..100000
  bool hidden = false;         // "/h"
  bool setLimit = false;       // "/setlimit"

  Job job = Job::None;
  std::string batchDataFile;  // "/a" & co. and the send jobs
  std::string formPath;       // "/a" PROTFILE
  std::string reportPath;     // PROTFILE with ".RTF"
  std::string target;         // "/c" TARGET
  int printMode = 0;          // 0 none, 1 print ("/w", "/c"), 2 ("/W")
  bool plainFill = false;     // "/p", "/w", "/W", "/c"
  int sendMode = 0;           // 1 "/ms", 2 "/ss" or "/su", 3 "/us", 4 "/4s", 5 "/5s"
  bool suFlag = false;
  std::string readTarget;     // "/x", "/mr", "/ur", "/4r", "/2r", "/kr"
  int readJob = 0;            // 1..6 in that order

  std::string prefillSerial;   // "/i" or "/F" ("/F" wins)
  std::string prefillType;     // "/T"
  std::string prefillOrder;    // "/B"
  std::string prefillInspector;  // "/N"

  // A token of the job that is missing or malformed: the text reported as not openable.
  bool malformed = false;
  std::string malformedText;
};

// The reading jobs of the KALORIN 204 ("/2r") and the KALORIN C ("/kr").
inline constexpr int kReadJobKalo204 = 5;
inline constexpr int kReadJobKaloC = 6;

// Parses the arguments (without the program name). Pure: touches no file.
StartOptions ParseCommandLine(const std::vector<std::string>& args);

// The arguments joined as the log and the result file show them (arguments with spaces quoted).
std::string JoinCommandLine(const std::vector<std::string>& args);

}  // namespace app
