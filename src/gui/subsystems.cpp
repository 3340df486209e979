#include "gui/subsystems.h"

#include "data/load_command.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
  data::RegisterDataCommands();
}

}  // namespace gui
