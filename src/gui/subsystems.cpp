#include "gui/subsystems.h"

#include "device/read_jobs.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
  device::RegisterReadCommands();
}

}  // namespace gui
