/*
 * Loads the office helper library and, when it exports START_TESCIK, hands it the dump log
 * function, returning false only when loading fails.
 */
#include "app/office_library.h"

#include "app/dumplog.h"

namespace app {

bool LoadOfficeLibrary(platform::DynamicLibrary& library) {
  if (!library.load(kOfficeLibrary)) return false;
  using StartTescikFn = int (*)(LogFunction);
  if (auto start = library.function<StartTescikFn>("START_TESCIK")) start(logFunctionForLibraries());
  return true;
}

}  // namespace app
