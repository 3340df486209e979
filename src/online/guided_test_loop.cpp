#include "online/guided_test_loop.h"

#include "data/data_model.h"
#include "data/loading.h"
#include "online/scripted_station.h"
#include "online/test_data_file.h"
#include "online/trace.h"

namespace online {

namespace {
StationWindows* g_windows = nullptr;

// The history: the appliance's file is loaded (the record list lets the user pick) and its first
// kept record is shown in view mode.
bool loadHistory(GuidedTestState& dlg, const std::string& path) {
  if (!data::LoadDataFile(path)) return false;
  data::DataModel& model = data::model();
  if (model.recordCount() == 0 || model.parseRecord(0) <= 0) return false;
  dlg.record.copyFrom(model.fields());
  return true;
}
}  // namespace

void setStationWindows(StationWindows* windows) { g_windows = windows; }

StationWindows& stationWindows() {
  static ScriptedStation scripted;
  return g_windows ? *g_windows : scripted;
}

int RunGuidedTest(StationRun& run, const SaveTargets& targets, bool* savedAny) {
  if (savedAny) *savedAny = false;
  run.portToOpen = true;
  GuidedTestState dlg;
  int code = 1;
  while (code > 0) {
    code = -code;
    dlg.viewMode = code == -2;
    int result = stationWindows().showGuidedTest(dlg, run);
    if (result <= 0) break;
    std::string serial = dlg.record.get(27);
    replaceUnsafeNameChars(serial);
    if (serial.find_first_not_of('_') != std::string::npos) {
      std::string path = applianceDataFilePath(targets.dataFolder, serial);
      if (result & kSaveFirst) {
        if (!SaveGuidedTestRecord(dlg, targets)) {
          // The file could not be written: the record stays in the dialog.
          run.keepRecord = true;
          code = 3;
          continue;
        }
        if (savedAny) *savedAny = true;
      }
      result &= 0xFF;
      if (result == kExitClose) break;
      if (result != kExitNewTest && loadHistory(dlg, path)) {
        code = 2;
        continue;
      }
    } else if ((result & 0xFF) == kExitClose) {
      break;
    }
    code = 3;
  }
  if (run.link) run.link->CloseTesterPort();
  Trace("RunGuidedTest end\r\n");
  return 0;
}

}  // namespace online
