// The settings store's state until its implementation lands: the fields the device code reads and
// tests set. Built only while src/app has no settings.cpp.
#include "app/settings.h"

namespace app {

Settings& settings() {
  static Settings s;
  return s;
}

RecentList& Settings::list(FileGroup g) {
  switch (g) {
    case FileGroup::Reports: return lfnRD;
    case FileGroup::Workbooks: return lfnXD;
    default: return lfnPP;
  }
}

}  // namespace app
