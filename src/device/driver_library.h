// Binding of the device driver library TARNOVWDR.DLL, which lists the ports and reads most
// testers. It is loaded from the program directory for each job and freed afterwards; before
// every job START_TESCIK receives the dump-log function and SET_RUN_MODE the mode 0. A missing
// library or function is never fatal: each job says what it does then.
#pragma once
#include <string>

#include "app/dumplog.h"
#include "platform/dynlib.h"

namespace device {

inline constexpr const char* kDriverLibrary = "TARNOVWDR.DLL";

extern "C" {
typedef int (*StartTescikFn)(app::LogFunction log);
typedef int (*SetRunModeFn)(int mode);
typedef void (*SetUiHostFn)(void* host);
typedef int (*FindComPortsFn)(int flag, int* ports, int capacity);
typedef int (*ProgressCallback)(int position, int total);
}

class DriverLibrary {
 public:
  // Loads the library and runs its start functions. False when the library is missing.
  bool bind();
  bool bound() const { return lib_.loaded(); }
  template <typename Fn>
  Fn function(const char* name) const {
    return lib_.function<Fn>(name);
  }
  void release() { lib_.unload(); }

 private:
  platform::DynamicLibrary lib_;
};

}  // namespace device
