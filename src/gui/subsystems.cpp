#include "gui/subsystems.h"

#include "data/load_command.h"
#include "report/report_hooks.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
  data::RegisterDataCommands();
  report::RegisterReportCommands();
}

}  // namespace gui
