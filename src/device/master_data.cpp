/*
 * Sends master data from the loaded data file to testers through the driver library, or converts a
 * master-data text into the XML a device reads. Each send binds the library and refuses a file
 * whose records are of another kind. It then works record by record under a progress dialog that
 * can cancel, and releases the library on every path before telling the user the outcome. The
 * registered command-line jobs run one of these for the batch data file, record whether it failed
 * and post the exit command.
 */
#include "device/master_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/commands.h"
#include "app/folder_dialog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "data/data_kind.h"
#include "data/data_messages.h"
#include "data/data_model.h"
#include "device/device_error.h"
#include "device/device_messages.h"
#include "device/devlog.h"
#include "device/driver_library.h"
#include "device/master_data_messages.h"
#include "device/port_selection.h"
#include "device/progress.h"
#include "device/send_progress.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"
#include "ui/host.h"

namespace device {
namespace {

extern "C" {
typedef int (*SendKaloMFn)(int port, const char* fields, int record);
typedef int (*SearchDeviceFn)(int port, ProgressCallback callback);
typedef int (*SendQxnFn)(const char* fields, int reserved, void* portOrBuffer, int* record, int reserved2, int mode);
typedef int (*OrbelonToXmlFn)(const char* text, const char* output, const char* deviceXml, const char* dataFileName);
typedef int (*Doranex4ToXmlFn)(const char* text, const char* output, const char* dataFileName, int stick);
}

// These are kind numbers as parseRecord returns them. The Kalorin send accepts only kind 1 and the
// QXN send only kind 8.
constexpr int kKindKalorinC = 1;
constexpr int kKindLx5 = 8;
// When writing to the stick, the library fills one record of this many bytes per call.
constexpr size_t kQxnRecordBytes = 512;
// These are the program's own codes for the stick file, shown through ShowDeviceError like the
// library's codes.
constexpr int kErrFileNotCreated = 8;
constexpr int kErrFileNotWritten = 9;
constexpr long long kMinFileBytes = 2;
constexpr long long kMaxFileBytes = 10000000;
constexpr const char* kQxnStickFile = "getData.mes";
constexpr const char* kOrbelonOutput = "Orbelon_send.XML";
constexpr const char* kOrbelonDeviceXml = "0701-0702KaDrFeSt Z745Y.xml";
constexpr const char* kDoranex4Xml = "Doranex4_send.XML";
constexpr const char* kDoranex4Stick = "Doranex4_send.dora";

void incompatible(const std::string& file, const char* device) {
  app::MsgBox(app::kMbExclamation, msg::kIncompatibleFile, file.c_str(), device);
}

// The folder of the USB stick; "" when none was chosen.
std::string askStickFolder() {
  std::string folder = app::settings().dataPath;
  if (app::SelectDevDataDir(folder, msg::kUsbStickFolderTitle) != app::kFolderChosen) return {};
  return platform::withTrailingSlash(folder);
}

std::vector<ui::FileFilter> deviceXmlFilter() { return {{msg::kDeviceXmlFilterName, "*.xml"}}; }

// The data file handed to the library: its bytes, then CR LF (a blank line to the data file
// format) and the terminating NUL of c_str(), so the library finds the end although the file holds
// a NUL after every token.
std::string libraryText(const std::string& fileText) { return fileText + "\r\n"; }

}  // namespace

// Sends every record to port -1 with its index, then makes one closing call with index -1. A
// cancel or a record of another kind sets quiet: the closing call is skipped and nothing is shown
// beyond the incompatibility notice. Any nonzero library result stops the loop and is shown by
// ShowDeviceError.
bool SendKaloMasterData() {
  data::DataModel& m = data::model();
  const std::string file = m.currentPath;
  if (m.recordCount() == 0) {
    incompatible(file, msg::kKaloDeviceName);
    return false;
  }
  DriverLibrary lib;
  SendKaloMFn send = lib.bind() ? lib.function<SendKaloMFn>("SEND_KALO_M") : nullptr;
  if (!send) {
    lib.release();
    app::MsgBox(app::kMbExclamation, msg::kCannotRun, kDriverLibrary, "");
    return false;
  }
  if (m.parseRecord(0) != kKindKalorinC) {
    lib.release();
    incompatible(file, msg::kKaloDeviceName);
    return false;
  }
  OpenProgress(kProgressMasterData);
  // The pump is asked once before the first record, so an immediate cancel sends nothing.
  bool stop = ProgressPump(0, 0) != 0;
  bool quiet = false;
  int r = 0;
  const size_t count = m.recordCount();
  for (size_t i = 0; i < count; ++i) {
    if (stop) {
      quiet = true;
      break;
    }
    if (m.parseRecord(i) != kKindKalorinC) {
      incompatible(file, msg::kKaloDeviceName);
      quiet = true;
      break;
    }
    r = send(-1, m.fields().slots(), static_cast<int>(i));
    if (r != 0) break;
    // This is the progress in percent after record i: with 4 records it is 25 after the first and
    // 100 after the last.
    stop = ProgressPump(static_cast<int>((i + 1) * 100 / count), 0) != 0;
  }
  if (!quiet && r == 0) r = send(-1, m.fields().slots(), -1);
  CloseProgress();
  lib.release();
  if (quiet) return false;
  if (r != 0) {
    ShowDeviceError(r, "", "");
    return false;
  }
  app::MsgBox(app::kMbInformation, msg::kMasterDataSent, "");
  return true;
}

namespace {

// The port of the QXN: the current port when it answers there, else the first listed port that
// answers while the search dialog shows which one is tried; -1 when none.
int findQxnPort(SearchDeviceFn search) {
  // The list is refreshed before it is read. The current port, if listed, is tried first under a
  // wait cursor without a progress callback. If it is not listed or does not answer, every listed
  // port is tried in turn under the search dialog, which can cancel.
  RefreshPortList(0);
  const std::vector<int> ports = PortList();
  const int current = CurrentPort();
  if (std::find(ports.begin(), ports.end(), current) != ports.end()) {
    Log("Search QXN for COM [%d]\r\n", current);
    bool found;
    {
      ui::WaitCursor wait;
      found = search(current, nullptr) != 0;
    }
    if (found) {
      Log("Search QXN COM OK\r\n");
      return current;
    }
    Log("Search QXN COM dev not found\r\n");
  }
  SendStammInfPrcDlg dialog(true, false);
  for (int port : ports) {
    if (dialog.cancelled()) break;
    Log("Search QXN for COM [%d]\r\n", port);
    if (search(port, &SendStammPump)) {
      Log("Search QXN COM OK\r\n");
      return port;
    }
    Log("Search QXN COM dev not found\r\n");
  }
  return -1;
}

}  // namespace

// With stick set, each record is written as 512 bytes into getData.mes in a chosen folder.
// Otherwise the QXN is searched on the ports, and the records go through its port with mode 1,
// followed by a closing call with mode 2. The library receives j, the index of the next record, by
// pointer.
bool SendQxnMasterData(bool stick) {
  data::DataModel& m = data::model();
  const std::string file = m.currentPath;
  if (m.recordCount() == 0) {
    incompatible(file, msg::kQxnDeviceName);
    return false;
  }
  DriverLibrary lib;
  SearchDeviceFn search = nullptr;
  SendQxnFn send = nullptr;
  if (lib.bind()) {
    search = lib.function<SearchDeviceFn>("SEARCHDEVICE");
    send = lib.function<SendQxnFn>("SEND_QXN_STATICDATA");
  }
  if (!search || !send) {
    lib.release();
    app::MsgBox(app::kMbError, "%s", msg::kDeviceNotRecognised);
    return false;
  }
  // A file of another kind is refused before any port is searched or stick folder asked for.
  if (m.parseRecord(0) != kKindLx5) {
    lib.release();
    incompatible(file, msg::kQxnDeviceName);
    return false;
  }
  int port = -1;
  if (!stick) {
    port = findQxnPort(search);
    if (port < 0) {
      lib.release();
      app::MsgBox(app::kMbError, "%s", msg::kDeviceNotRecognised);
      return false;
    }
    SetCurrentPort(port);
  }

  int code = 0;
  bool refused = false;  // a record of another kind: told at once, and the job failed
  int j = 0;
  std::string stickPath;
  platform::ReplacementFile stickFile;  // "getData.mes" takes the place of an older one only when complete
  {
    SendStammInfPrcDlg dialog(false, stick);
    // An aborted folder choice or a file that cannot be created sets code 8 before the loop, so no
    // record is written.
    if (stick) {
      Log("SendStaticDataQXN ask for file\r\n");
      std::string folder = askStickFolder();
      if (folder.empty()) {
        Log("SendStaticDataQXN ask aborted\r\n");
        code = kErrFileNotCreated;
      } else {
        stickPath = folder + kQxnStickFile;
        Log("SendStaticDataQXN file=%s\r\n", stickPath.c_str());
        if (!stickFile.create(stickPath)) code = kErrFileNotCreated;
      }
    }
    const int count = static_cast<int>(m.recordCount());
    while (code == 0 && j < count) {
      if (dialog.cancelled()) break;
      if (m.parseRecord(static_cast<size_t>(j)) != kKindLx5) {
        incompatible(file, msg::kQxnDeviceName);
        refused = true;
        break;
      }
      int r;
      if (stick) {
        unsigned char record[kQxnRecordBytes];
        // Mode 0 has the library fill record instead of using a port.
        r = send(m.fields().slots(), 0, record, &j, 0, 0);
        if (r == 0 && !platform::writeAllTo(stickFile.fd(), std::string_view(reinterpret_cast<char*>(record), sizeof record)))
          r = kErrFileNotWritten;
      } else {
        r = send(m.fields().slots(), 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(port)), &j, 0, 1);
      }
      if (r != 0) {
        code = r;
        break;
      }
      // The record is sent: it counts, also when the person cancels now.
      ++j;
      if (SendStammPump(j, count)) break;
    }
    // In port mode the closing call is made even after an error, a refusal or a cancel.
    if (!stick) send(nullptr, 0, reinterpret_cast<void*>(static_cast<std::intptr_t>(port)), nullptr, 0, 2);
    // Only a clean run commits the stick file. Otherwise it is discarded, and an older getData.mes
    // of that name stays.
    if (stick && code == 0 && !refused && !stickFile.commit()) code = kErrFileNotWritten;
    if (code != 0 || refused) stickFile.discard();
  }
  lib.release();
  if (refused) return false;  // records sent before it stay sent; no success is reported
  if (code != 0) {
    ShowDeviceError(code, file, "");
    return false;
  }
  // j counts the records sent, even when the run was cancelled. The stick path is appended to the
  // message.
  app::MsgBox(app::kMbInformation, msg::kQxnRecordsSent, j, stick ? ("\n" + stickPath).c_str() : "");
  return true;
}

// Converts the text using the device file beside the program. Whenever that file cannot be opened
// or the library returns 10000, the user is asked for another device file. A result above 0 is
// success, 0 shows that nothing was saved, and a negative result returns false without a message.
bool OrbelonMasterDataToXml(const std::string& fileText, const std::string& dataFileName) {
  DriverLibrary lib;
  OrbelonToXmlFn toXml = lib.bind() ? lib.function<OrbelonToXmlFn>("ORBELON_STATICDATA_TO_XML") : nullptr;
  if (!toXml) {
    lib.release();
    app::MsgBox(app::kMbError, msg::kCannotOpen, kDriverLibrary);
    return false;
  }
  const app::Settings& s = app::settings();
  ui::FileDialogRequest save;
  save.initialPath = s.dataPath + kOrbelonOutput;
  save.filters = deviceXmlFilter();
  save.mustExist = false;
  auto chosen = ui::host().saveFile(save);
  if (!chosen || chosen->path.empty()) {
    lib.release();
    return false;
  }
  const std::string output = chosen->path;
  std::string deviceXml = s.programDir + kOrbelonDeviceXml;
  const std::string text = libraryText(fileText);
  for (;;) {
    // Opening only tests that the device file can be opened; it is closed again before the library
    // gets its path.
    int fd = platform::openRegularFile(deviceXml);
    if (fd >= 0) {
      ::close(fd);
      int r = toXml(text.c_str(), output.c_str(), deviceXml.c_str(), dataFileName.c_str());
      if (r == 10000) {
        // The library leaves nothing behind for an unusable device file: an older output stays.
        app::MsgBox(app::kMbExclamation, msg::kInvalidDataFile, deviceXml.c_str(), -1L);
      } else {
        lib.release();
        if (r > 0) {
          app::MsgBox(app::kMbInformation, msg::kDataKeptIn, output.c_str());
          return true;
        }
        if (r == 0) app::MsgBox(app::kMbError, "%s", msg::kNoDataSaved);
        return false;
      }
    } else {
      app::MsgBox(app::kMbExclamation, msg::kCannotOpen, deviceXml.c_str());
    }
    // Until the person names a device file or cancels.
    ui::RetryLoop question(msg::kOpenDeviceXmlQuestion);
    std::string picked;
    // The question repeats while no file is picked and the retry loop allows it; Cancel ends the
    // whole conversion.
    while (picked.empty() && question.again()) {
      if (app::MsgBox(ui::mb::kIconQuestion | ui::mb::kOkCancel, "%s", msg::kOpenDeviceXmlQuestion) == ui::IDCANCEL)
        break;
      ui::FileDialogRequest open;
      open.initialPath = s.dataPath;
      open.filters = deviceXmlFilter();
      if (auto answer = ui::host().openFile(open)) picked = answer->path;
    }
    if (picked.empty()) {
      lib.release();
      return false;
    }
    deviceXml = picked;
  }
}

// Writes Doranex4_send.XML, or Doranex4_send.dora for the stick, in the data folder. The XML file
// is then handed to RunXmlEtc. The stick file is copied into the chosen folder, unless that folder
// is the data folder itself.
bool Doranex4MasterDataToXml(const std::string& fileText, const std::string& dataFileName, bool stick) {
  DriverLibrary lib;
  Doranex4ToXmlFn toXml = lib.bind() ? lib.function<Doranex4ToXmlFn>("DORANEX4_STATICDATA_TO_XML") : nullptr;
  if (!toXml) {
    lib.release();
    app::MsgBox(app::kMbError, msg::kCannotOpen, kDriverLibrary);
    return false;
  }
  const std::string dataDir = app::settings().dataPath;
  std::string path = dataDir + (stick ? kDoranex4Stick : kDoranex4Xml);
  int r = toXml(libraryText(fileText).c_str(), path.c_str(), dataFileName.c_str(), stick ? 1 : 0);
  lib.release();
  if (r == 0) {
    // The library writes nothing then, so an older file of that name stays.
    app::MsgBox(app::kMbError, "%s", msg::kNoDataSaved);
    return false;
  }
  // A negative result ends without a message.
  if (r < 0) return false;
  if (!stick) {
    RunXmlEtc(path, 5, 1);
    return true;
  }
  Log("SendStaticDataDoranex4 ask for file usb\r\n");
  std::string folder = askStickFolder();
  if (folder.empty()) {
    Log("SendStaticDataDoranex4 ask aborted\r\n");
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, "");
    return false;
  }
  // File names differ by case here: only the data folder itself keeps the file where it is.
  if (folder == platform::withTrailingSlash(dataDir)) {
    Log("SendStaticDataDoranex4 finished OK with file <%s>\r\n", path.c_str());
    app::MsgBox(app::kMbInformation, msg::kMasterDataSent, "");
    return true;
  }
  std::string target = folder + kDoranex4Stick;
  Log("SendStaticDataDoranex4 copy file <%s> to <%s>\r\n", path.c_str(), target.c_str());
  if (!platform::copyFile(path, target)) {
    Log("SendStaticDataDoranex4 err cannot copy file\r\n");
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, target.c_str());
    return false;
  }
  Log("SendStaticDataDoranex4 finished OK with file <%s>\r\n", target.c_str());
  app::MsgBox(app::kMbInformation, msg::kMasterDataSent, "");
  return true;
}

// Reads the whole file as text if it holds 2 to 10,000,000 bytes; any other size shows the
// invalid-file message. A failed fstat counts as size -1 and so is invalid too. A short read is
// reported as unreadable.
std::optional<std::string> ReadMasterDataFile(const std::string& path) {
  int fd = platform::openRegularFile(path);
  if (fd < 0) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, path.c_str());
    return std::nullopt;
  }
  struct stat st {};
  long long size = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  if (size < kMinFileBytes || size > kMaxFileBytes) {
    ::close(fd);
    app::MsgBox(app::kMbExclamation, msg::kInvalidDataFile, path.c_str(), -1L);
    return std::nullopt;
  }
  auto text = platform::readOpenFile(fd, static_cast<std::uint64_t>(size));
  ::close(fd);
  if (!text || static_cast<long long>(text->size()) != size) {
    app::MsgBox(app::kMbExclamation, msg::kCannotReadFile, path.c_str());
    return std::nullopt;
  }
  return text;
}

namespace {

// A job of the command line: it runs only for the data file named there, and ends the program.
void runSendJob(bool (*job)()) {
  // Without a batch data file the command does nothing. Otherwise the result is stored in
  // batchResultFailed and the program is told to exit, even after a failure.
  app::Session& session = app::session();
  if (session.options.batchDataFile.empty()) return;
  session.batchResultFailed = !job();
  app::PostCommand(app::kCmdExit);
}

bool sendFileText(int command) {
  // Only kCmdSendDoranex4Stick chooses the Doranex4 stick form. The batch file path also serves as
  // the data file name given to the library.
  const std::string& path = app::session().options.batchDataFile;
  auto text = ReadMasterDataFile(path);
  if (!text) return false;
  if (command == app::kCmdSendOrbelon) return OrbelonMasterDataToXml(*text, path);
  return Doranex4MasterDataToXml(*text, path, command == app::kCmdSendDoranex4Stick);
}

}  // namespace

void RegisterMasterDataCommands() {
  app::RegisterCommand(app::kCmdSendKaloM, [] { runSendJob(&SendKaloMasterData); });
  // The QXN job takes the stick choice from the session's suFlag.
  app::RegisterCommand(app::kCmdSendQxn, [] { runSendJob([] { return SendQxnMasterData(app::session().options.suFlag); }); });
  app::RegisterCommand(app::kCmdSendOrbelon, [] { runSendJob([] { return sendFileText(app::kCmdSendOrbelon); }); });
  app::RegisterCommand(app::kCmdSendDoranex4, [] { runSendJob([] { return sendFileText(app::kCmdSendDoranex4); }); });
  app::RegisterCommand(app::kCmdSendDoranex4Stick,
                       [] { runSendJob([] { return sendFileText(app::kCmdSendDoranex4Stick); }); });
}

}  // namespace device
