#include "report/report_hooks.h"

#include "app/session.h"
#include "report/form_files.h"

namespace report {

void InstallReportHooks() { app::session().hooks.deleteFormEngineTempFiles = [] { DeleteFilesAtEnd(); }; }

}  // namespace report
