#include "gui/subsystems.h"

namespace gui {

void RegisterSubsystems() {
  // Each subsystem registers its commands (load, fill, read, send) here as it arrives.
}

}  // namespace gui
