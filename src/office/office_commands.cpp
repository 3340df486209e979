#include "office/office_commands.h"

#include "app/commands.h"
#include "app/messages.h"
#include "app/session.h"
#include "app/settings.h"
#include "office/dde_server.h"
#include "office/edit_file.h"
#include "office/editors.h"
#include "office/info_box.h"
#include "office/workbook_export.h"
#include "report/file_dialogs.h"
#include "report/report_hooks.h"

namespace office {

void OpenReportCommand() {
  app::Settings& s = app::settings();
  std::string path = s.lfnRD[0];
  int index = s.lfiRD;
  if (!report::OpenFileDialog(path, msg::kFilterReports, &index) || path.empty()) return;
  s.lfiRD = index;
  app::AddRecentFile(s.lfnRD, path);
  EditFile(path);
}

void OpenRecentReportCommand() {
  const std::string& path = app::settings().lfnRD[1];
  if (!path.empty()) EditFile(path);
}

void RegisterOfficeCommands() {
  app::RegisterCommand(app::kCmdOpenReport, OpenReportCommand);
  app::RegisterCommand(kCmdReportList, OpenRecentReportCommand);
  app::RegisterCommand(kCmdNewWorkbook, [] { WizardExcelRunFun(0); });
  app::RegisterCommand(kCmdAppendWorkbook, [] { WizardExcelRunFun(1); });
  app::RegisterCommand(kCmdOpenWorkbook, [] { OpenWorkbook(true); });
  app::RegisterCommand(kCmdWorkbookList, [] { OpenWorkbook(false); });
  report::setReportHandler([](const std::string& report) { EditFile(report); });
  app::StartUpHooks& hooks = app::session().hooks;
  hooks.readEditorList = [] { editorState().list = ReadEditorList(); };
  hooks.startDdeServer = [] { ddeServer().start(); };
  hooks.closeDdeConversations = [] { ddeServer().stop(); };
  hooks.waitForExcelWorker = [] { StopInfoBoxAtEnd(); };
}

}  // namespace office
