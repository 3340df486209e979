// The form filling engine: copies a form template token by token into a report and, while copying,
// fills the field codes with the values of the records of a record source, repeats blocks while
// records remain, drops page-break regions and skipped blocks, and finally puts sort blocks in order
// and cuts out condition blocks that failed.
#pragma once
#include <string>

#include "report/company_header.h"
#include "report/record_source.h"

namespace ui {
class Progress;
}

namespace report {

// Template kinds: what the open dialog's filter index says the template is.
inline constexpr int kFormTemplate = 1;
inline constexpr int kExistingReport = 2;

struct FillRequest {
  std::string templatePath;
  std::string reportPath;
  int templateKind = kFormTemplate;
  bool plainFill = false;       // fields as stored, no value test
  bool luxatorMode = false;     // the guided test's protocol fill: no value test switch
  ValueTestHook* valueTest = nullptr;
  ui::Progress* progress = nullptr;  // asked whether to stop while the value test runs
  const CompanyHeader* header = nullptr;  // nullptr: the lines kept in the settings
  std::string systemDateFormat;  // "" : the locale's short date format
};

// Fills the report. Every fault and refusal is shown with its message; the report is then not
// written (an earlier file of the same name stays as it was). True on success.
bool FillReport(RecordSource& source, const FillRequest& request);

}  // namespace report
