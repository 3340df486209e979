#include "report/report_hooks.h"

#include "app/commands.h"
#include "app/session.h"
#include "report/batch_fill.h"
#include "report/data_record_source.h"
#include "report/form_files.h"

namespace report {

void InstallReportHooks() { app::session().hooks.deleteFormEngineTempFiles = [] { DeleteFilesAtEnd(); }; }

void FillFormCommand() {
  app::Session& session = app::session();
  const app::StartOptions& o = session.options;
  if (o.job == app::Job::FormFill && !o.batchDataFile.empty()) {
    DataRecordSource source;
    if (RunBatchFill(source, o.formPath, o.reportPath, o.plainFill)) HandOnBatchReport(o.reportPath, o.printMode, o.target);
    else session.batchResultFailed = true;  // no report: the caller must not read "OK"
    app::PostCommand(app::kCmdExit);
    return;
  }
  FillFormFromMenu(nullptr);
}

void RegisterReportCommands() {
  app::RegisterCommand(app::kCmdFillForm, FillFormCommand);
  InstallReportHooks();
}

}  // namespace report
