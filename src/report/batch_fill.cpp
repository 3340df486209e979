#include "report/batch_fill.h"

#include "app/dumplog.h"
#include "app/messages.h"
#include "app/msgbox.h"
#include "app/session.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "report/data_record_source.h"
#include "report/form_files.h"

namespace report {
namespace {

std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

extern "C" {
typedef int (*StartTescikFn)(app::LogFunction);
typedef int (*WordPrintFn)(const char* report, int mode, const char* target);
}
constexpr const char* kWordPrintFunction = "MSWordDialogPrint";

}  // namespace

bool RunBatchFill(RecordSource& source, const std::string& formPath, const std::string& reportPath, bool plainFill) {
  app::Log("XLS-RTF start IDD_FRTF\r\n");
  TranRtfOptions options;
  options.chooseFiles = false;
  options.templatePath = formPath;
  options.reportPath = reportPath;
  options.plainFill = plainFill;
  bool ok = TranRtfFile(source, options);
  app::Log("XLS-RTF after TranRtfFile\r\n");
  return ok;
}

bool RunBatchFill(const std::string& dataFile, const std::string& formPath, const std::string& reportPath,
                  bool plainFill) {
  // The data model reads the job from the session: a batch data file takes every record and
  // fields up to 550; a plain fill skips the producers.
  app::StartOptions& job = app::session().options;
  if (job.batchDataFile.empty()) job.batchDataFile = dataFile;
  job.plainFill = plainFill;
  if (!data::LoadDataFile(dataFile)) return false;
  DataRecordSource source(data::model());
  return RunBatchFill(source, formPath, reportPath, plainFill);
}

bool FillFormFromMenu(std::string* reportPath, const std::string& givenForm) {
  app::Log("XLS-RTF start IDD_FRTF\r\n");
  DataRecordSource source(data::model());
  TranRtfOptions options;
  options.givenTemplate = givenForm;
  options.plainFill = app::session().options.plainFill;
  bool ok = TranRtfFile(source, options);
  app::Log("XLS-RTF after TranRtfFile\r\n");
  if (ok && reportPath) *reportPath = options.reportPath;
  return ok;
}

bool HandOnBatchReport(const std::string& reportPath, int printMode, const std::string& target) {
  if (target.size() >= 4 && upper(target.substr(target.size() - 4)) == ".RTF") {
    // The report itself needs no copy. File names differ in case here: "bericht.rtf" beside the
    // report "bericht.RTF" is another file, and an earlier one there must not stand for this report.
    if (target == reportPath || platform::sameFile(target, reportPath)) return true;
    if (platform::copyFile(reportPath, target)) return true;
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, target.c_str());
    app::Log("-------- EditFile CantWrite <%s>\r\n", target.c_str());
    app::session().batchResultFailed = true;
    return false;
  }
  if (printMode == kNoPrint) return true;
  app::session().batchResultFailed = true;  // until Word says it printed
  platform::DynamicLibrary office;
  if (!office.load(app::kOfficeLibrary)) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, app::kOfficeLibrary);
    app::Log("-------- EditFile lib_err\r\n");
    return false;
  }
  if (auto start = office.function<StartTescikFn>("START_TESCIK")) start(app::logFunctionForLibraries());
  WordPrintFn print = office.function<WordPrintFn>(kWordPrintFunction);
  if (!print) {
    // The library is there but lacks the function: name what is missing, not the library.
    app::MsgBox(app::kMbExclamation, msg::kFunctionMissing, kWordPrintFunction, app::kOfficeLibrary);
    app::Log("-------- EditFile lib_err %s\r\n", kWordPrintFunction);
    return false;
  }
  bool printed = print(reportPath.c_str(), printMode == kPrintMode2 ? 2 : 0, target.c_str()) != 0;
  if (printed) app::session().batchResultFailed = false;
  else app::MsgBox(app::kMbExclamation, msg::kCannotRun, "MS-Word", "");
  // The target holds the report now; after a failure the report stays, so nothing is lost.
  if (!target.empty() && printed) platform::removeFile(reportPath);
  return printed;
}

}  // namespace report
