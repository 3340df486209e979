// The office helper library "tarnovxls.dll", loaded from the program directory for one use: after
// loading, START_TESCIK receives the dump log function (none while the log is off).
#pragma once
#include "platform/dynlib.h"

namespace app {

inline constexpr const char* kOfficeLibrary = "tarnovxls.dll";

// False when the library is missing; the caller reports it.
bool LoadOfficeLibrary(platform::DynamicLibrary& library);

}  // namespace app
