/*
 * Collects diagnostics for the service button. It switches the dump log on and off through the
 * TNVDUMP entry of the settings file. It writes directory listings, the key tree and the setting
 * paths into the log. It then packs the log and selected installation files into a password
 * archive, using a ZipFiles function loaded from the office library, and hands that archive to the
 * mail program. RunServiceFunctions asks the questions, while offerMail and SendDumpMail share the
 * dump log, whose path logPath fixes on first use.
 */
#include "app/service_log.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "app/dumplog.h"
#include "app/menu_commands.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/office_library.h"
#include "app/send_mail.h"
#include "app/settings.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/launch.h"
#include "platform/paths.h"

#ifndef TNV_SERVICE_MAIL
#define TNV_SERVICE_MAIL "service@velmark.example"
#endif

namespace app {
namespace {

using ZipFilesFn = int (*)(const char* archive, const char* const* files, int count, const char* password);

// The first caller gives the log a default path in the temporary folder, so every later caller
// sees the same file.
std::string logPath() {
  DumpLog& log = dumpLog();
  if (log.path().empty()) log.setPath(platform::joinPath(platform::tempDir(), "tnvdump.txt"));
  return log.path();
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The archive's file list: existing regular files, each once, never more than 30.
class ServiceFiles {
 public:
  void add(const std::string& path) {
    // Entries past the limit, paths over 259 characters, missing files and folders are dropped
    // silently. Duplicates are found by exact string comparison.
    if (files_.size() >= kMaxServiceFiles || path.size() > 259 || !isRegularFile(path)) return;
    if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
  }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::vector<std::string> files_;
};

// Returns false after telling the user that the settings file cannot be written.
bool writeDumpSwitch(const Settings& s, const char* value) {
  if (platform::IniFile(s.iniPath).writeString(kSection, "TNVDUMP", std::string(value))) return true;
  MsgBox(kMbError, msg::kCannotWrite, s.iniPath.c_str());
  return false;
}

// Step 2 of the dump switch: a new log, appended to the file that is there.
void switchDumpOn(Settings& s) {
  // Both the folder and an empty append must succeed before the switch is written, so a log file
  // that cannot be created is never switched on.
  std::string path = logPath();
  std::string folder = platform::dirPart(path);
  if (!platform::makeDirs(folder)) {
    MsgBox(kMbError, "Die Datei '%s' kann nicht erstellt werden.", folder.c_str());
    return;
  }
  if (!platform::appendFile(path, "")) {
    MsgBox(kMbError, "Die Datei '%s' kann nicht erstellt werden.", path.c_str());
    return;
  }
  writeDumpSwitch(s, "1");
  dumpLog().setFullMode(false);
  dumpLog().start();
  Log("PathNameProfile INI = <%s>\r\n", s.iniPath.c_str());
}

void offerMail() {
  if (MsgBox(kMbQuestionYesNo, "Wollen Sie die letzte Log-Aufzeichnung zur Analyse als Email verschicken?") !=
      ui::IDYES)
    return;
  DumpLog& log = dumpLog();
  // Called only so that the log has its path before it is enabled below.
  logPath();
  if (log.enabled()) {
    log.flush();
    SendDumpMail();
    return;
  }
  // The log is off: on for the mail only, appended to the last log on disk, which goes along.
  log.setEnabled(true);
  // The START line reaches the archived log. The STOP line is written after the packing and ends
  // up only in the file on disk.
  Log("START tescik (mail)\r\n");
  SendDumpMail();
  Log("STOP tescik (mail)\r\n");
  log.flush();
  log.setEnabled(false);
}

}  // namespace

std::string ServiceMailRecipient() { return TNV_SERVICE_MAIL; }

void LogDirectoryListing(const std::string& label, const std::string& folder) {
  Log("DIR %s <%s>\r\n", label.c_str(), folder.c_str());
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  // Entries are sorted by name so the listing order does not depend on the directory's own order.
  while (dirent* e = ::readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    struct stat st {};
    // lstat lists a symbolic link as itself. An entry that disappears in the meantime is skipped.
    if (::lstat(platform::joinPath(folder, name).c_str(), &st) != 0) continue;
    std::tm t{};
    ::localtime_r(&st.st_mtime, &t);
    // An entry is read-only when no one has a write bit, so mode 0444 gives 'R'. The date is
    // written day-month-year in local time.
    bool readOnly = (st.st_mode & 0222) == 0;
    Log("  %s%-12s %lld %d-%02d-%d %02d:%02d:%02d %c\r\n", S_ISDIR(st.st_mode) ? "DIR " : "", name.c_str(),
        static_cast<long long>(st.st_size), t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec,
        readOnly ? 'R' : ' ');
  }
}

std::vector<std::string> SendDumpMail() {
  Log("SendDumpMail START\r\n");
  platform::DynamicLibrary office;
  // Without the library or its ZipFiles export, nothing is listed or mailed and an empty list is
  // returned.
  auto zipFiles = LoadOfficeLibrary(office) ? office.function<ZipFilesFn>("ZipFiles") : nullptr;
  if (!zipFiles) {
    MsgBox(kMbError, msg::kCannotOpen, kOfficeLibrary);
    return {};
  }
  const Settings& s = settings();
  const std::string log = logPath();
  const std::string logFolder = platform::dirPart(log);
  LogDirectoryListing("DUMP", logFolder);
  LogDirectoryListing("PROG", s.programDir);
  // Both paths are compared with a trailing slash, so "/opt/x" and "/opt/x/" count as one folder
  // and are not listed twice.
  if (platform::withTrailingSlash(s.dataPath) == platform::withTrailingSlash(s.programDir)) Log("DIR DATA=PROG\r\n");
  else LogDirectoryListing("DATA", s.dataPath);

  ServiceFiles files;
  files.add(s.iniPath);
  files.add(log);
  files.add(logFolder + "tnvdumps.txt");
  files.add(s.dataPath + "KALO204.BIN");
  files.add(s.dataPath + "KALOC.BIN");
  // Only the folder of the first workbook entry is used. If that entry contains no slash, the XLS
  // listing and its two dump files are left out.
  const std::string& xd = s.lfnXD[0];
  if (size_t slash = xd.find_last_of('/'); slash != std::string::npos) {
    std::string folder = xd.substr(0, slash + 1);
    LogDirectoryListing("XLS", folder);
    files.add(folder + "pdump.txt");
    files.add(folder + "ddump.txt");
  }
  DumpRegistry();
  struct Reported {
    const char* name;
    const std::string& path;
    bool archived;
  };
  // Every setting path is logged. Only the ones marked archived are offered to the file list,
  // which can still refuse them.
  for (const Reported& r : {Reported{"XS", s.lfnXS, false}, Reported{"XD", s.lfnXD[0], true},
                            Reported{"PP", s.lfnPP[0], true}, Reported{"RS", s.lfnRS, false},
                            Reported{"RD", s.lfnRD[0], true}, Reported{"LG", s.lfnLG, true}}) {
    Log("%s: <%s>\r\n", r.name, r.path.c_str());
    if (r.archived) files.add(r.path);
  }

  // The archive takes the log as it stands now.
  dumpLog().flush();
  const std::string archive = logFolder + kServiceArchiveName;
  std::vector<const char*> list;
  for (const std::string& f : files.files()) list.push_back(f.c_str());
  // An archive of an earlier mail must not go out as this one's when packing fails: it goes first,
  // and a failed packing leaves the mail without an attachment.
  platform::removeFile(archive);
  // The pointers in list stay valid because files outlives the call. A result below 1 counts as a
  // failed packing.
  int zipped = zipFiles(archive.c_str(), list.data(), static_cast<int>(list.size()), kServiceArchivePassword);
  if (zipped < 1) MsgBox(kMbError, msg::kCannotWrite, archive.c_str());

  std::string text = std::string("Die Log-Dateien wurden angehängt als '") + kServiceArchiveName +
                     "'\nZusätzliche Kommentare:\n";
  // The mail is sent even when packing failed; in that case it has no attachment.
  SendMail(ServiceMailRecipient(), "TARNOVW - service log", text, zipped >= 1 ? archive : std::string());
  return files.files();
}

void RunServiceFunctions() {
  Settings& s = settings();
  DumpLog& log = dumpLog();
  // Switching off clears both the enabled state and full mode. Switching on goes through
  // switchDumpOn, which can refuse.
  if (log.enabled()) {
    log.flush();
    if (MsgBox(kMbInformationYesNo,
               "Es wird bereits eine Dump-Datei angelegt. Soll keine Dump-Datei mehr angelegt werden?") == ui::IDYES) {
      writeDumpSwitch(s, "0");
      log.setEnabled(false);
      log.setFullMode(false);
    }
  } else if (MsgBox(kMbInformationYesNo, "Es wird keine Dump-Datei angelegt. Soll eine Dump-Datei angelegt werden?") ==
             ui::IDYES) {
    switchDumpOn(s);
  }
  // The log state is checked again after the switch, so the folder is offered only while a log
  // runs. Opening the folder ends the command without the mail offer.
  if (log.enabled()) {
    std::string path = logPath();
    if (MsgBox(kMbQuestionYesNo, "Der Dump-Pfad enthält:\n  %s\nVerzeichnis öffnen?", path.c_str()) == ui::IDYES) {
      OpenWithDesktop(platform::dirPart(path));
      return;
    }
  }
  offerMail();
}

}  // namespace app
