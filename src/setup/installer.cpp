#include "setup/installer.h"

#include <unistd.h>

#include <optional>

#include "app/dumplog.h"
#include "app/msgbox.h"
#include "app/settings.h"
#include "platform/doc_classes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "setup/directory_dialog.h"
#include "setup/install_files.h"
#include "setup/license_page.h"
#include "setup/setup_dirs.h"
#include "setup/setup_front_end.h"
#include "setup/setup_msgbox.h"
#include "setup/setup_text.h"
#include "setup/start_menu.h"
#include "ui/host.h"

namespace setup {

int AddProgramGroup(Installation& inst) {
  app::Log("STEP_ADDGROUP\r\n");
  bool databaseFrontEnd = platform::fileExists(inst.programDir + kFrontEnd) ||
                  platform::fileExists(inst.programDir + kVariantFrontEnd);
  if (inst.variant && !databaseFrontEnd) {
    app::Log("STEP_ADDGROUP end\r\n");
    return kStateEnd;
  }
  const std::string group = inst.group();
  bool ok = true;
  if (!inst.variant) {
    ok = AppendStartMenu(inst, group, text::kProductName, inst.programDir, kMainProgram, 0, false) &&
         AppendStartMenu(inst, group, text::kProductName, inst.programDir, kMainProgram, 0, true);
    if (!ok) app::Log("STEP_ADDGROUP AppendStartMenu() err\r\n");
  }
  if (ok && databaseFrontEnd)
    ok = AppendStartMenu(inst, group, inst.variant ? "ROZADIZOD" : "TARNOVACC", inst.programDir,
                         inst.variant ? kVariantLauncherProgram : kLauncherProgram, 0, false);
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
  // The directory dialog lives from state 1 to the end: the later steps run behind it.
  std::optional<DirectoryDialog> directory;
  for (;;) {
    int current = state;
    state = kStateNone;  // each state runs once
    switch (current) {
      case kStateDirectory:
        app::Log("STEP_INSTDIR\r\n");
        directory.emplace(inst, classes);
        state = frontEnd().runDirectoryDialog(*directory) ? kStateInstall : kStateQuit;
        break;
      case kStateInstall: {
        LicensePage page(inst);
        state = frontEnd().runLicensePage(page) && InstallFiles(inst) ? kStateGroup : kStateQuit;
        break;
      }
      case kStateGroup:
        state = AddProgramGroup(inst);
        break;
      case kStateEnd:
        app::Log("STEP_INSTEND\r\n");
        frontEnd().raiseDirectoryDialog();
        SetupMsgBox(app::kMbInformation, "%s", text::kInstalled);
        installed = true;
        state = kStateQuit;
        break;
      default:
        app::Log("STEP_QUIT\r\n");
        frontEnd().closeDirectoryDialog();
        return installed;
    }
  }
}

int SetupMain() {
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
  if (::chdir(inst.installDir.c_str()) != 0) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, text::kFatalError, 1);
    return 1;
  }
  app::DumpLog& log = app::dumpLog();
  log.setPath(platform::joinPath(platform::tempDir(), kDumpFileName));
  log.setProgramLabel("SETUP");
  log.start();

  inst.programDir = ReadEarlierProgramDir(inst.variant);
  std::string config = platform::configDir();
  if (config.empty()) {
    SetupMsgBox(app::kMbExclamation | kTaskModal, "%s", text::kNoMemory);
    log.flush();
    return 1;
  }
  inst.iniPath = config + "TARNOVW.INI";
  app::settings().iniPath = inst.iniPath;
  bool installed = false;
  if (SetUpDirs(inst)) {
    frontEnd().watchSecondStarts(instance);
    platform::ClassView classes;
    installed = RunInstaller(inst, classes);
  }
  instance.release();
  log.flush();
  return installed ? 0 : 1;
}

}  // namespace setup
