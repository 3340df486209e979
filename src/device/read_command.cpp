/*
 * Starts a tester read by logging the command and making the temporary file the reader fills,
 * proposes a time-stamped name for the result, and after a successful read copies that file either
 * to a command-line target or to a name in the data folder. For some commands it also moves the
 * tester's log file beside the data file. HandleSuccessfulRead removes the temporary file from
 * BeginReadCommand on every path, so the caller must not use it afterwards.
 */
#include "device/read_command.h"

#include <cstdio>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "data/loading.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/tempfile.h"
#include "ui/host.h"

namespace device {
namespace {

// Only these six reading commands carry a tester log file over; the Kalorin 204, Kalorin C and
// Doranex4 XML reads leave it alone.
bool movesLogFile(int command) {
  switch (command) {
    case kReadDoranex:
    case kReadNanovexMemory:
    case kReadKalorinQsm:
    case kReadKalorinM:
    case kReadOrbelonXml:
    case kReadDoranex4Etc:
      return true;
    default:
      return false;
  }
}

// The chosen path with its extension replaced by ".LOG" (appended when it has none).
std::string logPathBeside(const std::string& path) {
  std::string name = platform::fileNamePart(path);
  size_t dot = name.rfind('.');
  std::string base = path;
  // Only a dot in the file-name part counts, and only with at most three characters after it:
  // "/d/run.ps" gives "/d/run.LOG", while "/d/archive.data" keeps its name and gives
  // "/d/archive.data.LOG".
  if (dot != std::string::npos && name.size() - dot <= 4) base = path.substr(0, path.size() - (name.size() - dot));
  return base + ".LOG";
}

}  // namespace

// Only the nine reading commands get a name; any other number gives "" even when the command table
// knows it, and so does a reading command missing from the table.
const char* readCommandName(int command) {
  switch (command) {
    case kReadDoranex: case kReadNanovexMemory: case kReadKalorin204: case kReadKalorinQsm: case kReadKalorinC:
    case kReadKalorinM: case kReadOrbelonXml: case kReadDoranex4Etc: case kReadDoranex4Xml: break;
    default: return "";
  }
  const app::CommandEntry* entry = app::commands().find(command);
  return entry ? entry->name.c_str() : "";
}

std::string BeginReadCommand(int command) {
  app::Log("`%s\r\n", readCommandName(command));
  std::string temp = platform::makeTempFile("TNV");
  // An empty path is the failure signal; the message names the folder and prefix where the file
  // was wanted.
  if (temp.empty()) app::MsgBox(app::kMbError, msg::kCannotWrite, (platform::tempDir() + "/TNV").c_str());
  return temp;
}

const char* dataFileExtension(int filterIndex) {
  static const char* const ext[] = {"pp", "pt", "ps", "pm", "p2"};
  // Indices 1..5 map onto the table; 0, negative or larger indices fall back to "ps".
  return filterIndex >= 1 && filterIndex <= 5 ? ext[filterIndex - 1] : "ps";
}

std::string proposedDataFileName(int filterIndex) {
  app::Settings& s = app::settings();
  // The folder of the first recent data file wins; without one, the data path with a trailing
  // slash is used.
  std::string folder = platform::dirPart(s.lfnPP[0]);
  if (folder.empty()) folder = platform::withTrailingSlash(s.dataPath);
  std::tm t = platform::clock().localTime();
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0, so year 124 and month 4 give "2024_05_...".
  std::snprintf(name, sizeof name, "%04d_%02d_%02d_%02d_%02d_%02d.%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, dataFileExtension(filterIndex));
  return folder + name;
}

AfterReadResult HandleSuccessfulRead(int command, const std::string& tempDataFile, int filterIndex,
                                     const std::string& readTarget, const std::string& logFile) {
  AfterReadResult result;
  app::Settings& s = app::settings();
  // The filter index is saved even when the copy fails or the user cancels the name.
  s.lfiPP = filterIndex;

  // A command-line target skips naming and the log file; only a successful copy asks the caller to
  // end.
  if (!readTarget.empty()) {
    if (platform::copyFile(tempDataFile, readTarget)) {
      result.stored = true;
      result.dataFile = readTarget;
      result.endProgram = true;
    } else {
      app::MsgBox(app::kMbError, msg::kCannotWrite, readTarget.c_str());
    }
    platform::removeFile(tempDataFile);
    return result;
  }

  std::string chosen = proposedDataFileName(filterIndex);
  if (s.askFileName) {
    ui::FileDialogRequest request;
    request.initialPath = chosen;
    request.filters = data::dataFileFilters();
    request.filterIndex = filterIndex;
    request.mustExist = false;
    auto answer = ui::host().saveFile(request);
    // Cancelling or an empty answer drops the read: the temporary file goes and stored stays
    // false.
    if (!answer || answer->path.empty()) {
      platform::removeFile(tempDataFile);
      return result;
    }
    chosen = answer->path;
  }

  // The log moves before the data is copied, so a failed data copy can still leave a log beside
  // the chosen name; a failed log copy keeps the old log and still stores the data.
  if (movesLogFile(command) && !logFile.empty() && platform::fileExists(logFile)) {
    std::string logTarget = logPathBeside(chosen);
    if (platform::copyFile(logFile, logTarget)) {
      s.lfnLG = logTarget;
      platform::removeFile(logFile);
    } else {
      app::MsgBox(app::kMbError, msg::kCannotWrite, logTarget.c_str());
    }
  }

  if (platform::copyFile(tempDataFile, chosen)) {
    result.stored = true;
    result.dataFile = chosen;
  } else {
    app::MsgBox(app::kMbError, msg::kCannotWrite, chosen.c_str());
  }
  platform::removeFile(tempDataFile);
  return result;
}

}  // namespace device
