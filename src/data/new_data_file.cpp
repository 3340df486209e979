/*
 * Stores a data file just read from a tester under its final name. The proposed name is the folder
 * of the last data file plus a time stamp and the extension of the filter in force. The user
 * either edits it in a save dialog, or the name is used as it stands and moved into a default
 * folder if its folder is missing. The reader's log file is moved next to the chosen name first.
 * For reduced data an overwrite then has to be confirmed, the temporary file is copied and
 * deleted, and the name joins the recent data files.
 */
#include "data/new_data_file.h"

#include <cstdio>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/data_messages.h"
#include "data/loading.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "ui/host.h"

namespace data {
std::string proposedDataFileName(const std::string& lastDataFile, int filterIndex, const std::tm& now) {
  char stamp[64];
  // std::tm counts years from 1900 and months from 0, so tm_mon 0 prints as "01".
  std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d_%02d_%02d_%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                now.tm_hour, now.tm_min, now.tm_sec);
  return platform::dirPart(lastDataFile) + stamp + "." + extensionOfFilter(kDataFileFilter, filterIndex);
}

std::string logFileNameFor(const std::string& dataFile) {
  // "dir/a.dat" gives "dir/a.LOG". "a.backup" has more than four characters after its point and
  // gives "a.backup.LOG". "dir.v1/file" has a slash after its last point and gives
  // "dir.v1/file.LOG".
  size_t point = dataFile.rfind('.');
  if (point != std::string::npos && dataFile.size() - point - 1 <= 4 &&
      dataFile.find('/', point) == std::string::npos)
    return dataFile.substr(0, point) + ".LOG";
  return dataFile + ".LOG";
}

bool StoreReadFile(const std::string& tempFile, const std::string& name) {
  // A write-protected target is refused before any copy is tried. In both failure cases the
  // temporary file stays and its path is shown and logged.
  if (platform::isWriteProtected(name) || !platform::copyFile(tempFile, name)) {
    app::MsgBox(app::kMbError, msg::kCannotWrite, name.c_str());
    app::MsgBox(app::kMbInformation, msg::kDataKeptIn, tempFile.c_str());
    app::Log("StoreReadFile: kept <%s>\r\n", tempFile.c_str());
    return false;
  }
  // The temporary file is removed only after a successful copy.
  platform::removeFile(tempFile);
  return true;
}

bool MayReplaceWithReducedData(const std::string& tempFile, const std::string& name) {
  if (!platform::fileExists(name)) return true;
  if (app::MsgBox(app::kMbExclamationYesNo | ui::mb::kDefButton2, msg::kOverwriteQuestion, name.c_str()) == ui::IDYES)
    return true;
  app::MsgBox(app::kMbInformation, msg::kDataKeptIn, tempFile.c_str());
  app::Log("NameNewDataFile: reduced data not stored over <%s>, kept <%s>\r\n", name.c_str(), tempFile.c_str());
  return false;
}

std::string NameNewDataFile(const std::string& tempFile, const std::string& logFile, bool* cancelled,
                            bool reducedData) {
  // Reset first, so the flag is true only when the save dialog is cancelled and not when a later
  // step fails.
  if (cancelled) *cancelled = false;
  app::Settings& s = app::settings();
  std::string name = proposedDataFileName(s.lfnPP[0], s.lfiPP, platform::clock().localTime());
  if (s.askFileName) {
    ui::FileDialogRequest request;
    request.initialPath = name;
    request.filters = dataFileFilters();
    request.filterIndex = s.lfiPP;
    request.mustExist = false;
    request.confirmOverwrite = !reducedData;  // reduced data ask below, with No as the default
    auto answer = ui::host().saveFile(request);
    if (!answer || answer->path.empty()) {
      if (cancelled) *cancelled = true;
      return {};
    }
    name = answer->path;
  } else {
    name = app::ReplaceUnsafePathChars(name);
    std::string dir = platform::dirPart(name);
    // A name with no folder, or a folder that does not exist, keeps its file part. Form files
    // (".frm", ".xfr") go to the program folder and other files go to the data path. An empty
    // setting falls back to the platform's program folder.
    if (dir.empty() || !platform::isDirectory(dir)) {
      std::string folder = platform::endsWithNoCase(name, ".frm") || platform::endsWithNoCase(name, ".xfr") ? s.programDir : s.dataPath;
      if (folder.empty()) folder = platform::programDir();
      name = platform::withTrailingSlash(folder) + platform::fileNamePart(name);
    }
  }
  // The log is moved before the data file is stored, and s.lfnLG changes only when the copy
  // succeeds. A failed copy is reported, and the old log stays in place.
  if (!logFile.empty() && platform::fileExists(logFile)) {
    std::string logTarget = logFileNameFor(name);
    if (platform::copyFile(logFile, logTarget)) {
      platform::removeFile(logFile);
      s.lfnLG = logTarget;
    } else {
      app::MsgBox(app::kMbError, msg::kCannotWrite, logTarget.c_str());
    }
  }
  // A "no" for reduced data keeps the temporary file and returns "" with *cancelled still false.
  if (reducedData && !MayReplaceWithReducedData(tempFile, name)) return {};
  if (!StoreReadFile(tempFile, name)) return {};
  app::AddRecentFile(s.lfnPP, name);
  app::Log("NameNewDataFile <%s>\r\n", name.c_str());
  return name;
}

}  // namespace data
