#include "app/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/front_end.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/named_file.h"
#include "app/session.h"
#include "app/settings.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/single_instance.h"

namespace app {
namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Only a regular file counts: a FIFO or a device would block the job while it holds the batch lock.
bool opensForReading(const std::string& path) {
  int fd = platform::openRegularFile(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Proves that a file can be written without harming one that is already there: a file that
// existed keeps its contents; one created for the test is removed again. Only a regular file
// counts: opening a FIFO for writing would wait for a reader while the job holds the batch lock.
bool provesWritable(const std::string& path) {
  bool existed = platform::fileExists(path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!existed) platform::removeFile(path);
  return regular;
}

char systemDecimalSeparator() {
  locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return '.';
  const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
  char sep = (radix && radix[0] == ',') ? ',' : '.';
  ::freelocale(loc);
  return sep;
}

// A form named without a folder is taken from the current directory when it is there, else from
// the program directory, which holds the shipped forms.
std::string locateForm(const std::string& form, const std::string& programDir) {
  if (form.find('/') != std::string::npos) return form;
  if (platform::isRegularFile(form)) return platform::currentDir() + form;
  return programDir + form;
}

// A file the job writes must not be one it reads: the report or the copy of "/c" written over the
// data file or the form would destroy the job's own input (data "kunde.RTF", form "kunde.frm").
bool overwritesInput(const std::string& output, const StartOptions& o) {
  return platform::sameFile(output, o.batchDataFile) || platform::sameFile(output, o.formPath);
}

// Steps 9 and 10: the files the job names must be there. False ends the program.
bool checkJobFiles(StartOptions& o, const std::string& programDir) {
  if (o.job == Job::Read) {
    if (!provesWritable(o.readTarget)) {
      MsgBox(kMbError, msg::kCannotWrite, o.readTarget.c_str());
      return false;
    }
    return true;
  }
  if (o.job == Job::None) return true;
  if (o.malformed) {
    MsgBox(kMbError, msg::kCannotOpen, o.malformedText.c_str());
    return false;
  }
  if (!opensForReading(o.batchDataFile)) {
    MsgBox(kMbError, msg::kCannotOpen, o.batchDataFile.c_str());
    return false;
  }
  if (o.job != Job::FormFill) return true;

  Log("XLS-RTF start /a%s %s\r\n", o.batchDataFile.c_str(), o.formPath.c_str());
  o.formPath = locateForm(o.formPath, programDir);
  if (!opensForReading(o.formPath) || !platform::endsWithNoCase(o.formPath, ".FRM")) {
    MsgBox(kMbError, msg::kCannotOpen, o.formPath.c_str());
    return false;
  }
  o.reportPath = o.formPath.substr(0, o.formPath.size() - 4) + ".RTF";
  if (overwritesInput(o.reportPath, o) || !provesWritable(o.reportPath)) {
    MsgBox(kMbError, msg::kCannotWrite, o.reportPath.c_str());
    return false;
  }
  if (!o.target.empty() && overwritesInput(o.target, o)) {
    MsgBox(kMbError, msg::kCannotWrite, o.target.c_str());
    return false;
  }
  Settings& s = settings();
  s.lfiRS = 1;
  s.lfiRD = 2;
  return true;
}

// The result file of a job on a data file. When it cannot be written, an older one must not stand
// for this job: it is removed, and standard error says so (there may be no window to say it in).
void writeResultFile(const Session& session) {
  const StartOptions& o = session.options;
  if (o.batchDataFile.empty()) return;
  std::string path = ResultFilePath(o.batchDataFile);
  std::string text = std::string(session.batchResultFailed ? "ERR" : "OK") + "\r\n" + o.commandLine;
  if (platform::writeFileAtomic(path, text)) return;
  std::string why = platform::systemErrorText(errno ? errno : EIO);
  bool stale = platform::fileExists(path) && !platform::removeFile(path);
  Log("Result file <%s> not written: %s\r\n", path.c_str(), why.c_str());
  std::fprintf(stderr, "tarnovw: Die Ergebnisdatei '%s' kann nicht geschrieben werden (%s).%s\n", path.c_str(),
               why.c_str(), stale ? " Die alte Ergebnisdatei kann nicht gelöscht werden." : "");
}

// A batch job that cannot run never leaves an earlier run's result standing.
void removeOldResultFile(const StartOptions& o) {
  if (!o.batchDataFile.empty()) platform::removeFile(ResultFilePath(o.batchDataFile));
}

long batchWaitSeconds() {
  const char* v = std::getenv("TARNOVW_BATCH_WAIT");
  if (!v || !*v) return kBatchWaitSeconds;
  long n = std::strtol(v, nullptr, 10);
  return n < 0 ? 0 : n;
}

// The exit code of a run: a failed job is not a success, whatever ended the message loop.
int exitCodeOf(const Session& session, int loopCode) {
  if (session.options.job != Job::None && session.batchResultFailed) return kExitJobFailed;
  return loopCode;
}

void registerFrameCommands() {
  RegisterCommand(kCmdExit, [] {
    frontEnd().killTimer(kHiddenTimerId);
    frontEnd().destroyMainWindow();
    frontEnd().quit(session().exitCode);
  });
  RegisterCommand(kCmdShowWindow, [] { frontEnd().showMainWindow(); });
}

// A file named alone opens in the menu dialog as the user would open it there; not in the LUXATOR 5
// mode and not in the remote variant, which have no data file part.
bool namedFilesOpen(const Settings& settings) { return settings.pmode != 1 && !session().remoteVariant; }

// A file handed over by a second start opens once no command and no dialog is running, so it never
// cuts into a fill or a read; until then it waits on a timer.
void openHandedOverFile(const std::string& path) {
  if (!namedFilesOpen(settings())) return;
  auto file = OpenableFile(path);
  if (!file) {
    Log("Second start: <%s> is no data file or form\r\n", path.c_str());
    return;
  }
  if (CommandRunning() || frontEnd().modalDialogOpen()) {
    frontEnd().startTimer(kHandOverTimerId, kHandOverRetryMs, [path] { openHandedOverFile(path); });
    return;
  }
  OpenNamedFile(*file);
}

// The command the command line asks for.
void postStartCommand(const Settings& settings, const StartOptions& o, const std::string& namedFile) {
  static const int readCommands[] = {0,       kCmdReadLx5Online, kCmdReadKaloM, kCmdReadOrbelon, kCmdReadDoranex4,
                                     kCmdReadKalo204, kCmdReadKaloC};
  if (o.readJob >= 1 && o.readJob <= kReadJobKaloC) PostCommand(readCommands[o.readJob]);
  else if (settings.pmode == 1) PostCommand(kCmdReadLx5Online);
  else if (!o.batchDataFile.empty()) PostCommand(kCmdLoadDataFile);
  else if (!namedFile.empty() && namedFilesOpen(settings)) OpenNamedFile(namedFile);
}

}  // namespace

std::string ResultFilePath(const std::string& batchDataFile) {
  std::string dir = platform::dirPart(batchDataFile);
  if (dir.empty()) dir = platform::currentDir();
  return dir + kResultFileName;
}

int RunProgram(const std::vector<std::string>& args) {
  Session& session = app::session();
  Settings& settings = app::settings();

  // 1-3: the command line.
  session.options = ParseCommandLine(args);
  // A data file or form template named alone (a double click in the file manager) is no job: the
  // program starts as without arguments and opens it. An absolute path such as "/tmp/a.pt" is not
  // read as the option "/T".
  const std::string namedFile = FileNamedAlone(args).value_or(std::string());
  if (!namedFile.empty()) {
    StartOptions plain;
    plain.commandLine = session.options.commandLine;
    session.options = plain;
  }
  StartOptions& o = session.options;
  if (o.debugStop) {
    std::string rest = trimmed(o.commandLine);
    MsgBoxCaption("TARNOVW+DEBUGSTOP", 0, "%s", rest.empty() ? "DEBUGSTOP - no CmdLine" : rest.c_str());
  }
  if (o.orbelon) {
    std::string rest = trimmed(o.commandLine);
    MsgBoxCaption("TARNOVW+ORBELON", 0, "%s", rest.empty() ? "ORBELON - no CmdLine" : rest.c_str());
  }
  settings.hiddenRun = o.hidden;

  // 4: one interactive and one batch instance at a time. A second interactive start brings the
  // first to the front; a second batch job waits for the running one to end, then runs.
  platform::SingleInstance instance(o.batch ? kBatchMutex : kInteractiveMutex);
  if (!o.batch && !instance.acquire()) {
    if (namedFile.empty()) instance.notifyRunningInstance();
    else instance.askRunningInstanceToOpen(namedFile);
    return kExitOk;
  }
  if (o.batch && !instance.acquireWaiting(batchWaitSeconds() * 1000)) {
    MsgBox(kMbError, msg::kBatchJobStillRunning, batchWaitSeconds());
    session.batchResultFailed = true;
    writeResultFile(session);
    return kExitJobFailed;
  }
  removeOldResultFile(o);

  // 5: program directory and settings location.
  settings.programDir = platform::programDir();
  bool haveIni = LocateIniFile(settings);
  settings.variantM = platform::fileExists(settings.programDir + "ROZADIZOD.ID");
  if (session.hooks.readEditorList) session.hooks.readEditorList();

  // 6: the dump log.
  settings.dumpSetting = static_cast<int>(ReadIniInt(settings, "TNVDUMP", 0));
  if (settings.dumpSetting > 0) {
    dumpLog().setFullMode(settings.dumpSetting == 999);
    dumpLog().start();
    Log("lpCmdLine = <%s>\r\n", o.commandLine.c_str());
    Log("PathNameProfile INI = <%s>\r\n", settings.iniPath.c_str());
  }

  // 7, 8: switches and the value-test word lists.
  settings.askFileName = static_cast<int>(MyReadProfileInt(kSection, "ASKFNAME", true));
  settings.barcodes = static_cast<int>(MyReadProfileInt(kSection, "BARCODES", true));
  session.wordLists = ReadValueTestWordLists(settings.programDir + "VT100STR.");

  // 9, 10: the files the job names.
  if (!checkJobFiles(o, settings.programDir)) {
    session.batchResultFailed = true;
    writeResultFile(session);
    dumpLog().flush();
    return exitCodeOf(session, kExitOk);
  }

  // 13, 14: variant and main window.
  session.remoteVariant = platform::fileExists(settings.programDir + "tnvrem.exe");
  if (!haveIni) {
    MsgBox(kMbError, msg::kOutOfMemory, 0L);
    session.batchResultFailed = true;
    writeResultFile(session);
    return exitCodeOf(session, kExitOk);
  }
  registerFrameCommands();

  // 15, 16: settings, LUXATOR 5 mode, the test switch.
  settings.pmode = static_cast<int>(MyReadProfileInt(kSection, "pmode", true));
  if (!LoadSettingsAtStart(settings)) {
    // Nobody is left to settle the data folder: the job fails instead of asking for ever.
    session.batchResultFailed = true;
    writeResultFile(session);
    Log("======== END TARNOVW ==========\r\n");
    dumpLog().flush();
    return 1;
  }
  if (settings.pmode == 1) {
    if (!session.hooks.loadOnlineLimits || !session.hooks.loadOnlineLimits()) {
      session.batchResultFailed = true;
      writeResultFile(session);
      Log("======== END TARNOVW ==========\r\n");
      dumpLog().flush();
      return exitCodeOf(session, kExitOk);
    }
    if (o.setLimit) {
      if (session.hooks.runLimitsEditor) session.hooks.runLimitsEditor();
      WriteSettingsAtEnd(settings, settings.comPortIndex + 1);
      Log("======== END TARNOVW ==========\r\n");
      dumpLog().flush();
      return 0;
    }
  }
  session.inputDataTest = static_cast<int>(MyReadProfileInt(kSection, "INPUT_DATA_TEST", true));

  // 17, 18: the menu dialog, the "/h" timer, the start command.
  session.decimalSeparator = systemDecimalSeparator();
  FrontEnd& fe = frontEnd();
  fe.createMainWindow();
  if (!o.batch && session.hooks.startDdeServer) session.hooks.startDdeServer();
  if (o.hidden) fe.startTimer(kHiddenTimerId, kHiddenTimerMs, [] { RunCommand(kCmdExit); });
  fe.watchInstanceSocket(instance.listenFd(), [&instance] {
    auto request = instance.takeRequest();
    if (!request) return;
    PostCommand(kCmdShowWindow);
    if (request->kind == platform::InstanceRequest::Kind::Open) openHandedOverFile(request->path);
  });
  postStartCommand(settings, o, namedFile);
  if (o.batchDataFile.empty() && !o.hidden) fe.showMainWindow();

  session.exitCode = fe.run();
  if (session.hooks.closeDdeConversations) session.hooks.closeDdeConversations();

  // Shut-down, in its order.
  if (session.hooks.deleteFormEngineTempFiles) session.hooks.deleteFormEngineTempFiles();
  int port = session.hooks.comPortNumberInUse ? session.hooks.comPortNumberInUse() : settings.comPortIndex + 1;
  WriteSettingsAtEnd(settings, port);
  instance.release();
  if (session.hooks.waitForExcelWorker) session.hooks.waitForExcelWorker();
  writeResultFile(session);
  Log("======== END TARNOVW ==========\r\n");
  dumpLog().flush();
  return exitCodeOf(session, session.exitCode);
}

}  // namespace app
