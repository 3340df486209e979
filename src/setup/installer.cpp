/*
 * Drives one run of the setup. SetupMain guards against a second start, fixes setup's folder and
 * the settings path, starts the dump log and hands over to RunInstaller. RunInstaller's state loop
 * runs the directory dialog, the agreement and installation, the program group and the final
 * message. Each state returns the next one, every failure leads to quit, and only reaching the end
 * state makes the run count as installed. Under the headless host an answer script stands in for
 * the user, and the directory dialog gives up instead of repeating once the script has nothing
 * more to answer.
 */
#include "setup/installer.h"

#include <strings.h>
#include <unistd.h>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "setup/editor_list.h"
#include "setup/install_files.h"
#include "setup/license_text.h"
#include "setup/prog_type.h"
#include "setup/setup_dirs.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"
#include "setup/start_menu.h"
#include "ui/headless_host.h"
#include "ui/host.h"

namespace setup {
namespace {

constexpr unsigned kTaskModal = 0x2000;
constexpr std::size_t kLicenseMax = 1000000;

// Also true for an empty string.
bool blankOnly(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::string DirectoryDialogTitle(const Installation& inst) {
  std::string title = std::string(text::kTitle) + " - " + text::kProductName + " " + text::kProductVersion;
  if (inst.variant) title += std::string(" - ") + text::kVariantName;
  return title;
}

bool InstDirDialog(Installation& inst, const platform::ClassView& classes) {
  std::string title = DirectoryDialogTitle(inst);
  // A proposal longer than kProgramDirMax is cut to that length before it is shown.
  if (inst.programDir.size() > kProgramDirMax) inst.programDir.resize(kProgramDirMax);
  InitEditorList(inst, classes);
  auto* script = dynamic_cast<ui::HeadlessHost*>(&ui::host());
  // A directory that fails a check loops back to the dialog with the same proposal.
  for (bool first = true;; first = false) {
    // An unattended run without an answer for the directory takes the proposal once.
    bool proposal = first && script && !script->hasAnswers();
    std::optional<std::string> answer =
        proposal ? std::optional<std::string>(inst.programDir) : ui::host().askText(title, text::kDirPrompt, inst.programDir);
    if (!answer) return false;  // "&Ende"
    std::string dir = *answer;
    // In an answer script "ok" presses OK on the proposed directory.
    if (script && (::strcasecmp(dir.c_str(), "ok") == 0 || ::strcasecmp(dir.c_str(), text::kButtonOk) == 0))
      dir = inst.programDir;
    // Checks run in order: blank input, CheckProgramDir, a different program type already
    // installed (where Yes continues), then creating the directory. The first one that fails keeps
    // the dialog open.
    bool stay = blankOnly(dir) || !CheckProgramDir(inst, dir);
    if (!stay && !CheckExistingProgType(dir) &&
        SetupMsgBox(app::kMbQuestionYesNo, "%s", text::kOtherVersionInstalled) != ui::IDYES)
      stay = true;
    if (!stay && !CreateAppDir(inst, dir)) stay = true;
    if (!stay) {
      inst.programDir = dir;
      // An editor choice outside the list falls back to the first entry.
      if (inst.editorSelection < 0 || inst.editorSelection >= static_cast<int>(inst.editors.size()))
        inst.editorSelection = 0;
      return true;
    }
    if (proposal || (script && !script->hasAnswers())) return false;  // nothing else to try
  }
}

bool LicenseDialog(const Installation& inst) {
  std::string text;
  auto rtf = platform::readFile(inst.installDir + kLicenseFile);
  // A license that is missing, empty or over 1,000,000 bytes shows fatal error 2, and the page is
  // still shown, with empty text.
  if (!rtf || rtf->empty() || rtf->size() > kLicenseMax) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, text::kFatalError, 2);
  } else {
    text = RtfToText(*rtf);
  }
  ui::OwnButtonRequest request;
  request.caption = text::kTitle;
  request.text = text::kLicenseTitle;
  request.secondText = text;
  request.buttons = {{1, text::kButtonAccept, true, false}, {2, text::kButtonEnd, false, true}};
  // Only the accept button, value 1, counts as agreement; any other result is a refusal.
  return ui::host().ownButtonBox(request).value == 1;
}

int AddProgramGroup(Installation& inst) {
  app::Log("STEP_ADDGROUP\r\n");
  // Either front-end file counts, whichever kit this is.
  bool frontEnd = platform::fileExists(inst.programDir + kFrontEnd) ||
                  platform::fileExists(inst.programDir + kVariantFrontEnd);
  // A variant kit without a front end gets no group entries and goes straight to the end.
  if (inst.variant && !frontEnd) {
    app::Log("STEP_ADDGROUP end\r\n");
    return kStateEnd;
  }
  const std::string group = inst.group();
  bool ok = true;
  if (!inst.variant) {
    // The main program is added twice, with the last argument false and then true. The && stops at
    // the first failure, so no later entry is made after it.
    ok = AppendStartMenu(inst, group, text::kProductName, inst.programDir, kMainProgram, 0, false) &&
         AppendStartMenu(inst, group, text::kProductName, inst.programDir, kMainProgram, 0, true);
    if (!ok) app::Log("STEP_ADDGROUP AppendStartMenu() err\r\n");
  }
  if (ok && frontEnd)
    ok = AppendStartMenu(inst, group, inst.variant ? "ROZADIZOD" : "TARNOVACC", inst.programDir,
                         inst.variant ? kVariantLauncherProgram : kLauncherProgram, 0, false);
  // The uninstaller entry comes last and is made only when every earlier entry succeeded.
  if (ok) ok = AppendStartMenu(inst, group, "UnInstall", inst.programDir, kUninstallProgram, 0, false);
  if (!ok) {
    SetupMsgBox(app::kMbExclamation, "%s", text::kCannotInstallGroup);
    return kStateQuit;
  }
  app::Log("STEP_ADDGROUP AppendStartMenu() OK\r\n");
  return kStateEnd;
}

bool RunInstaller(Installation& inst, const platform::ClassView& classes) {
  int state = kStateDirectory;
  bool installed = false;
  for (;;) {
    int current = state;
    // The state is reset before each step, so a step that sets nothing falls through to default
    // and quits.
    state = kStateNone;  // each state runs once
    switch (current) {
      case kStateDirectory:
        app::Log("STEP_INSTDIR\r\n");
        state = InstDirDialog(inst, classes) ? kStateInstall : kStateQuit;
        break;
      case kStateInstall:
        // InstallFiles runs only when the agreement was accepted.
        state = LicenseDialog(inst) && InstallFiles(inst) ? kStateGroup : kStateQuit;
        break;
      case kStateGroup:
        state = AddProgramGroup(inst);
        break;
      case kStateEnd:
        app::Log("STEP_INSTEND\r\n");
        SetupMsgBox(app::kMbInformation, "%s", text::kInstalled);
        installed = true;
        state = kStateQuit;
        break;
      // kStateQuit and kStateNone both end here, and the result is true only if kStateEnd ran.
      default:
        app::Log("STEP_QUIT\r\n");
        return installed;
    }
  }
}

int SetupMain() {
  // A second start notifies the running instance and exits with 0 without doing anything else.
  platform::SingleInstance instance(kSetupMutex);
  if (!instance.acquire()) {
    instance.notifyRunningInstance();
    return 0;
  }
  Installation inst;
  if (!DetermineInstallDir(inst)) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, text::kFatalError, 1);
    return 1;
  }
  // From here on, relative paths resolve against setup's folder.
  if (::chdir(inst.installDir.c_str()) != 0) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, text::kFatalError, 1);
    return 1;
  }
  app::DumpLog& log = app::dumpLog();
  log.setPath(platform::joinPath(platform::tempDir(), kDumpFileName));
  log.setProgramLabel("SETUP");
  log.start();

  // The earlier program directory becomes the dialog's proposal.
  inst.programDir = ReadEarlierProgramDir(inst.variant);
  std::string config = platform::configDir();
  if (config.empty()) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, "%s", text::kNoMemory);
    log.flush();
    return 1;
  }
  inst.iniPath = config + "TARNOVW.INI";
  // The settings path is set globally before any dialog runs; WriteFirstSettings may replace it
  // later.
  app::settings().iniPath = inst.iniPath;
  bool installed = false;
  if (SetUpDirs(inst)) {
    platform::ClassView classes;
    installed = RunInstaller(inst, classes);
  }
  // The instance lock is released before the log is flushed. The exit code is 0 only when the
  // installation finished.
  instance.release();
  log.flush();
  return installed ? 0 : 1;
}

}  // namespace setup
