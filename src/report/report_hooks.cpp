/*
 * Wires the form fill into the program's commands. Registration maps two command ids to their
 * handlers, installs the value test and sets the session hook that deletes the engine's files when
 * the program ends. The fill command takes one of two paths: a batch fill on the command line's
 * data file, which always ends by posting exit, or the menu fill, followed by saving changed data
 * and opening a report that was made.
 */
#include "report/report_hooks.h"

#include "app/commands.h"
#include "app/dumplog.h"
#include "app/menu_commands.h"
#include "app/session.h"
#include "report/batch_fill.h"
#include "report/data_record_source.h"
#include "report/form_files.h"
#include "report/valuetest/next_step.h"
#include "report/valuetest/value_test.h"
#include "data/saving.h"

namespace report {

void InstallReportHooks() { app::session().hooks.deleteFormEngineTempFiles = [] { DeleteFilesAtEnd(); }; }

void FillFormCommand() {
  app::Session& session = app::session();
  const app::StartOptions& o = session.options;
  // Only a form-fill job that names a batch data file takes the path without dialogs.
  if (o.job == app::Job::FormFill && !o.batchDataFile.empty()) {
    DataRecordSource source;
    if (RunBatchFill(source, o.formPath, o.reportPath, o.plainFill)) HandOnBatchReport(o.reportPath, o.printMode, o.target);
    else session.batchResultFailed = true;  // no report: the caller must not read "OK"
    app::PostCommand(app::kCmdExit);
    return;
  }
  std::string report;
  bool made = FillFormFromMenu(&report);
  // The value test may have changed values, also in a fill that stopped: offer to keep them.
  if (data::model().changed) {
    app::Log("XLS-RTF ValTestSaveFile\r\n");
    data::SaveChangedData();
  }
  if (made && !report.empty()) {
    app::Log("XLS-RTF EditFile\r\n");
    app::OpenReportFile(report);
  }
  app::Log("XLS-RTF PostMessage IDM_EXIT\r\n");
}

void RegisterReportCommands() {
  app::RegisterCommand(app::kCmdFillForm, FillFormCommand);
  app::RegisterCommand(app::kCmdNextStep, valuetest::NextStepCommand);
  valuetest::InstallValueTest();
  InstallReportHooks();
}

}  // namespace report
