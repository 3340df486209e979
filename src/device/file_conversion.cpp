#include "device/file_conversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "device/device_error.h"
#include "device/driver_library.h"
#include "device/progress.h"
#include "device/read_command.h"
#include "device/read_jobs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/replacement_file.h"
#include "report/file_dialogs.h"
#include "ui/host.h"

namespace device {
namespace {

extern "C" {
typedef int (*ReadDeviceFromFileFn)(void* owner, const char* source, const char* target, int* errorDetail,
                                    int* fileType, ProgressCallback progress);
typedef int (*ReadNanovFromFileFn)(void* owner, const char* source, const char* target, int* errorDetail);
}

constexpr const char* kXmlFilter = "Geräte XML-Datei|*.xml|";
constexpr const char* kXmlEtcDoraFilter = "Geräte XML/ETC/DORA-Datei|*.xml;*.etc;*.dora|";
constexpr const char* kLogFilter = "Geräte LOG-Datei|*.log|";
constexpr size_t kCopyBlock = 1000;
// Exports are small (the library reads at most 16 MiB of one). A larger source is handed over cut
// after this many bytes, which the library refuses as too large just the same, so that a huge file
// picked by mistake never fills the data folder with a copy.
constexpr long long kMaxHandOver = 64LL * 1024 * 1024 + 1;

// Mode of XML_ETC for the KALORIN M and the DORANEX4.
constexpr int kXmlEtcKalorinM = 1;
constexpr int kXmlEtcDoranex4 = 5;

// What each command reads: its dump-log line, the exchange program it asks first (0: none), the
// filter of its open dialog and the header line in front of the export.
struct FileCommand {
  int command;
  const char* logLine;
  int xmlEtcMode;
  const char* filter;
  const char* header;
  int readJob;  // the reading job of the command line that runs it
};
constexpr FileCommand kFileCommands[] = {
    {kReadKalorinM, "==read KaloM XML\r\n", kXmlEtcKalorinM, kXmlFilter, "VELMARK;KALORIN M", 2},
    {kReadOrbelonXml, "==read ORBELON XML\r\n", 0, kXmlFilter, "ORBELON", 3},
    {kReadDoranex4Etc, "==read Doranex4 etc.exe\r\n", kXmlEtcDoranex4, kXmlEtcDoraFilter, "DORANEX4", 4},
    {kReadDoranex4Xml, "==read Doranex4 XML\r\n", 0, kXmlEtcDoraFilter, "DORANEX4", 0},
};

const FileCommand* fileCommand(int command) {
  for (const FileCommand& c : kFileCommands)
    if (c.command == command) return &c;
  return nullptr;
}

// The open dialog of the program, starting with the given name; "" when nothing was chosen.
std::string chooseFile(const std::string& start, const char* filter) {
  std::string path = start;
  if (!report::OpenFileDialog(path, filter, nullptr)) return {};
  return path;
}

// A data file is there when the converter put one in place of the empty temporary file.
bool holdsDataFile(const std::string& path) {
  auto size = platform::fileSize(path);
  return size && *size > 0;
}

// After a stored interactive read the new file joins the recent data files and is loaded.
bool finishRead(int command, const std::string& tempDataFile, int filterIndex, const std::string& readTarget) {
  AfterReadResult result = HandleSuccessfulRead(command, tempDataFile, filterIndex, readTarget);
  if (result.stored && readTarget.empty()) NewDataFileRead(result.dataFile);
  return result.stored;
}

// "lastXML.log" in the data folder: the header line, CR LF and the source's bytes, copied in
// blocks of 1000 bytes. It is written under a fresh name and moved into place only when whole, so
// the library never reads a part of it and a file or link planted at the name is replaced, never
// written through. The source must already be open.
bool writeLastXml(int sourceFd, const std::string& lastXml, const char* header) {
  platform::ReplacementFile out;
  if (!out.create(lastXml)) {
    app::Log("ConvertDeviceFile: <%s> cannot be created (%s)\r\n", lastXml.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = platform::writeAllTo(out.fd(), std::string(header) + "\r\n");
  char block[kCopyBlock];
  long long copied = 0;
  while (ok && copied < kMaxHandOver) {
    size_t want = static_cast<size_t>(std::min<long long>(sizeof block, kMaxHandOver - copied));
    ssize_t n = ::read(sourceFd, block, want);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = platform::writeAllTo(out.fd(), std::string_view(block, static_cast<size_t>(n)));
    copied += n;
  }
  if (!ok || !out.commit(false)) {
    app::Log("ConvertDeviceFile: <%s> cannot be written (%s)\r\n", lastXml.c_str(), std::strerror(errno));
    return false;  // the temporary copy is gone with out
  }
  return true;
}

// The reading job of the command line that runs this command, if any.
std::string readTargetFor(const FileCommand& c) {
  const app::StartOptions& o = app::session().options;
  return c.readJob != 0 && o.readJob == c.readJob ? o.readTarget : std::string();
}

void runMenuCommand(int command) {
  const FileCommand* c = fileCommand(command);
  std::string target = c ? readTargetFor(*c) : std::string();
  bool read = RunFileConversionCommand(command, target);
  if (target.empty()) return;
  // The job of the command line: a failed read fails it until a retry from the menu succeeds.
  app::session().batchResultFailed = !read;
  if (read) app::PostCommand(app::kCmdExit);
}

}  // namespace

int ConvertDeviceFile(const std::string& source, const std::string& tempDataFile, bool handHeld,
                      const char* header) {
  std::string file = source;
  if (header) {
    int fd = platform::openRegularFile(source);
    if (fd < 0) {
      app::MsgBox(app::kMbError, msg::kCannotRead, source.c_str());
      return -1;
    }
    file = app::settings().dataPath + kLastXmlFile;
    bool written = writeLastXml(fd, file, header);
    ::close(fd);
    if (!written) {
      app::MsgBox(app::kMbError, msg::kCannotWrite, file.c_str());
      return -1;
    }
  }

  ResetErrorDetail();
  DriverLibrary lib;
  if (!lib.bind()) return -1;
  // Only the function the job calls must be there: a library that converts exports but reads no
  // hand-held tester still converts them.
  auto fromFile = lib.function<ReadDeviceFromFileFn>("READDEVICEFROMFILE");
  auto nanovFromFile = lib.function<ReadNanovFromFileFn>("READ_NANOV_FROMFILE");
  if (handHeld ? !nanovFromFile : !fromFile) {
    lib.release();
    return -1;
  }
  int r = 0;
  int filterIndex = 0;
  ui::WaitCursor wait;
  if (handHeld) {
    r = nanovFromFile(nullptr, file.c_str(), tempDataFile.c_str(), &ErrorDetail());
    filterIndex = 4;
  } else {
    OpenProgress(kProgressConvert);
    r = fromFile(nullptr, file.c_str(), tempDataFile.c_str(), &ErrorDetail(), &filterIndex, &ProgressPump);
    CloseProgress();
  }
  lib.release();
  app::Log("ConvertDeviceFile <%s> -> <%s>: %d, file type %d\r\n", file.c_str(), tempDataFile.c_str(), r,
           filterIndex);
  if (r == 0) return filterIndex;
  if (!handHeld) ShowDeviceError(r, source, tempDataFile);
  return -1;
}

bool RunLogFileConversion(int command, const std::string& tempDataFile, const std::string& readTarget) {
  app::Settings& s = app::settings();
  while (true) {
    app::Log("==read LOG\r\n");
    std::string chosen = chooseFile(s.lfnLG, kLogFilter);
    if (chosen.empty()) break;
    s.lfnLG = chosen;
    int filterIndex = ConvertDeviceFile(chosen, tempDataFile, false, nullptr);
    if (filterIndex >= 0 && holdsDataFile(tempDataFile))
      return finishRead(command, tempDataFile, filterIndex, readTarget);
  }
  platform::removeFile(tempDataFile);  // nothing was read: no empty file stays behind
  return false;
}

bool RunFileConversionCommand(int command, const std::string& readTarget) {
  const FileCommand* c = fileCommand(command);
  if (!c) return false;
  std::string temp = BeginReadCommand(command);
  if (temp.empty()) return false;
  app::Settings& s = app::settings();
  app::Log("%s", c->logLine);

  std::string chosen;
  if (c->xmlEtcMode != 0) {
    std::string path = s.dataPath;
    if (RunXmlEtc(path, c->xmlEtcMode, 0) != 0) chosen = path;
  }
  if (chosen.empty()) {
    chosen = chooseFile(s.lfnXML, c->filter);
    if (chosen.empty()) {
      platform::removeFile(temp);
      return false;
    }
    s.lfnXML = chosen;
    s.lfnLG = chosen;
  }

  int filterIndex = ConvertDeviceFile(chosen, temp, false, c->header);
  if (filterIndex < 0 || !holdsDataFile(temp)) return RunLogFileConversion(command, temp, readTarget);
  return finishRead(command, temp, filterIndex, readTarget);
}

void RegisterFileConversionCommands() {
  for (const FileCommand& c : kFileCommands) {
    int command = c.command;
    app::RegisterCommand(command, [command] { runMenuCommand(command); });
  }
}

}  // namespace device
