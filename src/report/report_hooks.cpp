#include "report/report_hooks.h"

#include "app/commands.h"
#include "app/session.h"
#include "report/batch_fill.h"
#include "report/data_record_source.h"
#include "report/form_files.h"
#include "report/valuetest/next_step.h"
#include "report/valuetest/value_test.h"
#include "data/saving.h"

namespace report {
namespace {

std::function<void(const std::string&)>& reportHandler() {
  static std::function<void(const std::string&)> h;
  return h;
}

}  // namespace

void setReportHandler(std::function<void(const std::string& reportPath)> handler) {
  reportHandler() = std::move(handler);
}

void InstallReportHooks() { app::session().hooks.deleteFormEngineTempFiles = [] { DeleteFilesAtEnd(); }; }

void FillFormCommand() {
  app::Session& session = app::session();
  const app::StartOptions& o = session.options;
  if (o.job == app::Job::FormFill && !o.batchDataFile.empty()) {
    DataRecordSource source;
    if (!RunBatchFill(source, o.formPath, o.reportPath, o.plainFill))
      session.batchResultFailed = true;  // no report: the caller must not read "OK"
    else if (reportHandler())
      reportHandler()(o.reportPath);
    else
      HandOnBatchReport(o.reportPath, o.printMode, o.target);
    app::PostCommand(app::kCmdExit);
    return;
  }
  // A report made from the menu may have changed values in the value test: offer to keep them.
  std::string report;
  if (!FillFormFromMenu(&report)) return;
  if (data::model().changed) data::SaveChangedData();
  if (reportHandler()) reportHandler()(report);
}

void RegisterReportCommands() {
  app::RegisterCommand(app::kCmdFillForm, FillFormCommand);
  app::RegisterCommand(app::kCmdNextStep, valuetest::NextStepCommand);
  valuetest::InstallValueTest();
  InstallReportHooks();
}

}  // namespace report
