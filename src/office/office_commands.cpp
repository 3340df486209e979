/*
 * Registers the menu commands for new, appended and opened workbooks, and fills the session's
 * start-up hooks so the rest of the program reaches the office part only through them. None of the
 * lambdas captures anything; each forwards to EditFile, the workbook opening, the editor list
 * reader, the DDE server or the info box shutdown.
 */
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

namespace office {

void RegisterOfficeCommands() {
  // Mode 0 creates a new workbook from the kind's template; mode 1 appends to an existing one.
  app::RegisterCommand(app::kCmdNewWorkbook, [] { WizardExcelRunFun(0); });
  app::RegisterCommand(app::kCmdAppendWorkbook, [] { WizardExcelRunFun(1); });
  app::RegisterCommand(app::kCmdOpenWorkbook, [] { OpenWorkbook(true); });
  // The menu's open command (1205) and its recent lists open through these.
  app::StartUpHooks& hooks = app::session().hooks;
  hooks.openReport = [](const std::string& report) { EditFile(report); };
  hooks.openWorkbook = [](const std::string& workbook) { OpenWorkbookFile(workbook); };
  hooks.readEditorList = [] { editorState().list = ReadEditorList(); };
  hooks.startDdeServer = [] { ddeServer().start(); };
  hooks.closeDdeConversations = [] { ddeServer().stop(); };
  hooks.waitForExcelWorker = [] { StopInfoBoxAtEnd(); };
}

}  // namespace office
