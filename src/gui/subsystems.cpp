#include "gui/subsystems.h"

#include "app/session.h"
#include "online/limits_table.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
  auto& hooks = app::session().hooks;
  // A test station (pmode 1) starts only with a valid limits file.
  hooks.loadOnlineLimits = [] { return online::LoadStationLimits(); };
}

}  // namespace gui
