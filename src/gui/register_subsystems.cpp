// The subsystems' commands and start-up steps, shared by tarnovw (headless) and the desktop
// program; no Qt here, so that the headless program links none.
#include "app/menu_commands.h"
#include "app/program.h"
#include "app/service_commands.h"
#include "app/session.h"
#include "app/startup.h"
#include "data/load_command.h"
#include "device/file_conversion.h"
#include "device/master_data.h"
#include "device/read_jobs.h"
#include "office/office_commands.h"
#include "gui/subsystems.h"
#include "online/limits_table.h"
#include "online/station_commands.h"
#include "report/report_hooks.h"
#include "ui/headless_host.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
  app::RegisterMenuCommands();
  data::RegisterDataCommands();
  device::RegisterReadCommands();
  device::RegisterFileConversionCommands();
  device::RegisterMasterDataCommands();
  report::RegisterReportCommands();
  office::RegisterOfficeCommands();
  app::RegisterServiceCommands();
  // A test station (pmode 1) starts only with a valid limits file.
  app::session().hooks.loadOnlineLimits = [] { return online::LoadStationLimits(); };
  online::RegisterStationCommands();
}

int RunHeadlessProgram(const std::vector<std::string>& args) {
  // The composition root of this run: settings, session, log, command table, dialog views.
  app::Program program;
  app::setProgram(&program);
  RegisterSubsystems();
  ui::HeadlessHost host;
  ui::setHost(&host);
  int code = app::RunProgram(args);
  ui::setHost(nullptr);
  app::setProgram(nullptr);
  return code;
}

}  // namespace gui
