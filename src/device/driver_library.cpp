#include "device/driver_library.h"

#include "ui/host.h"

namespace device {

bool DriverLibrary::bind() {
  if (!lib_.load(kDriverLibrary)) return false;
  if (auto start = lib_.function<StartTescikFn>("START_TESCIK")) start(app::logFunctionForLibraries());
  // The library's message boxes and dialogs appear through the program's own UI.
  if (auto setHost = lib_.function<SetUiHostFn>("SET_UI_HOST")) setHost(&ui::host());
  if (auto runMode = lib_.function<SetRunModeFn>("SET_RUN_MODE")) runMode(0);
  return true;
}

}  // namespace device
