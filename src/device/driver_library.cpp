#include "device/driver_library.h"

namespace device {

bool DriverLibrary::bind() {
  if (!lib_.load(kDriverLibrary)) return false;
  if (auto start = lib_.function<StartTescikFn>("START_TESCIK")) start(app::logFunctionForLibraries());
  if (auto runMode = lib_.function<SetRunModeFn>("SET_RUN_MODE")) runMode(0);
  return true;
}

}  // namespace device
