// Hooks every subsystem's commands and start-up steps into the program.
#pragma once

namespace gui {
void RegisterSubsystems();
}
