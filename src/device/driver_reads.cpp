/*
 * Reads testers in two stages through the driver library: its read writes the tester's output into
 * a log beside the temporary data file, and its conversion turns that log into the data file.
 * ReadThroughDriver packs the port and device code and calls ReadDeviceViaLog. ReadDeviceViaLog
 * resets the shared error detail, runs both stages with progress, and releases the library before
 * showing the library's own error message. After a failed conversion the person may keep a copy of
 * the log.
 */
#include "device/driver_reads.h"

#include <cstdio>

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/service_commands.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/file_layout.h"
#include "device/device_error.h"
#include "device/device_messages.h"
#include "device/devlog.h"
#include "device/driver_library.h"
#include "device/progress.h"
#include "device/read_command.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "ui/host.h"

namespace device {
namespace {

extern "C" {
typedef int (*ReadDeviceToFileFn)(const char* logPath, int mode, ProgressCallback progress);
typedef int (*ReadDeviceFromFileFn)(void* owner, const char* source, const char* target, int* errorDetail,
                                    int* fileType, ProgressCallback progress);
typedef int (*ReadNanovToFileFn)(const char* logPath, int port, ProgressCallback progress);
typedef int (*ReadNanovFromFileFn)(void* owner, const char* source, const char* target, int* errorDetail);
typedef int (*ClearMemFn)(int port);
}

// The read's result when the log it wrote is already a finished data file.
constexpr int kLogIsDataFile = 17;
// Used as the conversion result when the target cannot be written, so ShowDeviceError reports it
// like a library code.
constexpr int kTargetNotWritable = 15;
// Reported through ShowDeviceError when the finished log cannot be renamed to the data file.
constexpr int kCannotRenameLog = 9;
constexpr size_t kMaxPathLength = 260;
constexpr const char* kLogFileFilterName = "Geräte LOG-Datei";
constexpr const char* kLogFileFilterPattern = "*.log";

// Codes after which opening a log file would not help: the port, the person or the disk failed.
bool offersLogFile(int code) { return code < 6 || code > 9; }

// The filter index of a data file by its header; 4 (.pm) when it names no type. A tester that
// sends a finished data file may send any type, and the name must fit what it sent.
int filterIndexOfDataFile(const std::string& path) {
  // Only the first 100 bytes are read, and only the text up to the first line break is parsed as
  // the header.
  auto head = platform::readFile(path, 100);
  if (!head) return 4;
  auto header = data::parseHeader(head->substr(0, head->find_first_of("\r\n")));
  return header ? header->type->filterIndex : 4;
}

// "LOG-Datei speichern?" as long as the answer is yes: the log is copied where the person says.
void OfferToKeepLog(const std::string& logPath) {
  app::Settings& s = app::settings();
  ui::RetryLoop ask(msg::kSaveLogQuestion);
  while (ask.again() && app::MsgBox(app::kMbQuestionYesNo, "%s", msg::kSaveLogQuestion) == ui::IDYES) {
    ui::FileDialogRequest request;
    request.initialPath = s.lfnLG;
    request.filters = {{kLogFileFilterName, kLogFileFilterPattern}};
    request.mustExist = false;  // a new name may be typed
    auto answer = ui::host().openFile(request);
    // A cancelled dialog or an empty name asks the question again.
    if (!answer || answer->path.empty()) continue;
    // The name is remembered even when the copy fails, so the next dialog starts there.
    s.lfnLG = answer->path;
    if (platform::copyFile(logPath, answer->path)) {
      Log("log kept in <%s>\r\n", answer->path.c_str());
      return;
    }
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, answer->path.c_str());
  }
}

}  // namespace

// Examples: "/tmp/a.pm" gives "/tmp/a.LOG". For "/tmp/x.d/data" the last dot starts ".d/data",
// which holds a '/', so the result is "/tmp/x.d/data.LOG". ".html" has 5 characters, so "a.html"
// gives "a.html.LOG".
std::string LogPathFor(const std::string& tempDataFile) {
  std::string log;
  size_t dot = tempDataFile.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : tempDataFile.substr(dot);
  if (extension.empty() || extension.size() > 4 || extension.find('/') != std::string::npos ||
      extension.find('\\') != std::string::npos)
    log = tempDataFile + ".LOG";
  else
    log = tempDataFile.substr(0, dot) + ".LOG";
  // "/tmp/a.log" would yield "/tmp/a.LOG", the same file when case is ignored, so it becomes
  // "/tmp/a.LO~".
  if (platform::equalsNoCase(log, tempDataFile)) log = log.substr(0, log.size() - 4) + ".LO~";
  // The cut can take off part of the extension.
  if (log.size() > kMaxPathLength) log.resize(kMaxPathLength);
  return log;
}

int ReadDeviceViaLog(const std::string& tempDataFile, int mode, bool handHeld, std::string* logPathOut) {
  // 1, 2: the temporary data file and the library's four functions.
  if (MakeFileWritable(tempDataFile) != 0) return -1;
  DriverLibrary lib;
  if (!lib.bind()) return -1;
  auto toFile = lib.function<ReadDeviceToFileFn>("READDEVICETOFILEX");
  auto fromFile = lib.function<ReadDeviceFromFileFn>("READDEVICEFROMFILE");
  auto nanovToFile = lib.function<ReadNanovToFileFn>("READ_NANOV_TOFILEX");
  auto nanovFromFile = lib.function<ReadNanovFromFileFn>("READ_NANOV_FROMFILE");
  // All four functions must be present, though each read calls only two of them.
  if (!toFile || !fromFile || !nanovToFile || !nanovFromFile) {
    lib.release();
    return -1;
  }
  // 3: the log.
  ResetErrorDetail();
  const std::string logPath = LogPathFor(tempDataFile);
  if (logPathOut) *logPathOut = logPath;
  if (MakeFileWritable(logPath) != 0) {
    lib.release();
    return -1;
  }
  // 4-6: the read.
  OpenProgress(kProgressRead, handHeld);
  int r;
  if (handHeld) {
    // Only the low word, the port, reaches the hand-held read.
    r = nanovToFile(logPath.c_str(), mode & 0xFFFF, &ProgressPump);
    if (r != 0) {
      CloseProgress();
      lib.release();
      platform::removeFile(logPath);
      Log("READ_NANOV_TOFILEX = %d\r\n", r);
      // The hand-held read shows no library message. Any code ending in 14 (14, 114) gives -2,
      // which ReadThroughDriver shows as an empty memory.
      return r % 100 == 14 ? -2 : -1;
    }
  } else {
    r = toFile(logPath.c_str(), mode, &ProgressPump);
  }
  CloseProgress();
  Log("read via log = %d\r\n", r);
  // 7: the log already is a data file.
  if (r == kLogIsDataFile) {
    lib.release();
    // After the rename, the file type is taken from the data file's header.
    if (::rename(logPath.c_str(), tempDataFile.c_str()) == 0) return filterIndexOfDataFile(tempDataFile);
    platform::removeFile(logPath);
    ShowDeviceError(kCannotRenameLog, "", tempDataFile);
    return -1;
  }
  // 8: the read failed.
  if (r != 0) {
    lib.release();
    // The log is named in the message before it is removed.
    ShowDeviceError(r, "", logPath);
    platform::removeFile(logPath);
    if (offersLogFile(r) &&
        app::MsgBox(app::kMbQuestionYesNo, "%s", msg::kOpenLogQuestion) == ui::IDYES)
      return -2;
    return -1;
  }
  // 9: the conversion.
  int filterIndex = 4;
  // The target is checked again; if it is not writable, code 15 follows the same failure path as a
  // library error.
  if (MakeFileWritable(tempDataFile) != 0) {
    r = kTargetNotWritable;
  } else if (handHeld) {
    // The hand-held conversion reports no file type, so filterIndex stays 4.
    r = nanovFromFile(nullptr, logPath.c_str(), tempDataFile.c_str(), &ErrorDetail());
  } else {
    OpenProgress(kProgressConvert, handHeld);
    r = fromFile(nullptr, logPath.c_str(), tempDataFile.c_str(), &ErrorDetail(), &filterIndex, &ProgressPump);
    CloseProgress();
  }
  lib.release();
  // 10.
  if (r == 0) return filterIndex;
  Log("conversion of the log = %d\r\n", r);
  ShowDeviceError(r, logPath, tempDataFile);
  OfferToKeepLog(logPath);
  // The log is removed only after the person has had the chance to keep a copy.
  platform::removeFile(logPath);
  return -1;
}

int ReadThroughDriver(int command, PortListBox& portList, const std::string& tempDataFile, std::string* logPath) {
  if (!CheckSelectedPort(portList, true)) return -1;
  // Ctrl held: the terminal connection for watching the line comes up first.
  if (app::session().hooks.ctrlKeyHeld && app::session().hooks.ctrlKeyHeld()) {
    app::OpenTestConnection();
    app::MsgBox(app::kMbInformation, "%s", msg::kDeviceReadingProceeds);
  }
  const int port = CurrentPort();
  if (command == kReadNanovexMemory) {
    Log("==read NANOV\r\n");
    int r = ReadDeviceViaLog(tempDataFile, port, true, logPath);
    if (r == -2) app::MsgBox(app::kMbError, "%s", msg::kDeviceMemoryEmpty);
    else if (r < 0) app::MsgBox(app::kMbError, "%s", msg::kCannotReadFromPort);
    // Every negative result becomes -1 after its message.
    return r < 0 ? -1 : r;
  }
  Log("==read DORANEX/LX5 or Kalorin QSM\r\n");
  const int deviceCode = command == kReadKalorinQsm ? 1 : 0;
  // Example: port 3 with the Kalorin QSM gives 3 | (1 << 16) = 65539.
  return ReadDeviceViaLog(tempDataFile, (port & 0xFFFF) | (deviceCode << 16), false, logPath);
}

void ClearDeviceMemory(PortListBox& portList) {
  if (!CheckSelectedPort(portList, true)) return;
  DriverLibrary lib;
  if (!lib.bind()) return;
  auto clear = lib.function<ClearMemFn>("CLEARMEM");
  if (clear) {
    ResetErrorDetail();
    if (app::MsgBox(app::kMbQuestionYesNo, "%s", msg::kClearMemoryQuestion) == ui::IDYES) {
      int r = clear(CurrentPort());
      Log("CLEARMEM = %d\r\n", r);
      lib.release();
      // The library is released before the message is shown; a "no" leads to the release at 453.
      if (r != 0) ShowDeviceError(r, "", "");
      return;
    }
  }
  lib.release();
}

}  // namespace device
