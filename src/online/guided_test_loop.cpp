#include "online/guided_test_loop.h"

#include "app/program.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "data/record_list.h"
#include "online/protocol_file.h"
#include "online/scripted_station.h"
#include "online/test_data_file.h"
#include "online/trace.h"

namespace online {

namespace {
// The history: the appliance's file is loaded (the record list lets the user pick, from the records
// of one order when the history was restricted to it) and its first kept record is shown in view
// mode.
bool loadHistory(GuidedTestState& dlg, const std::string& path, const std::string& onlyOrder) {
  data::luxator5List().orderNumber = onlyOrder;
  int loaded = data::LoadDataFile(path);
  data::luxator5List().orderNumber.clear();
  if (!loaded) return false;
  data::DataModel& model = data::model();
  if (model.recordCount() == 0 || model.parseRecord(0) <= 0) return false;
  dlg.record.copyFrom(model.fields());
  return true;
}

int showTestDialog(GuidedTestState& dlg, StationRun& run) {
  TestDialogRequest request{dlg, run};
  if (!app::presenters().show(request)) request.exitCode = scriptedStation().showGuidedTest(dlg, run);
  return request.exitCode;
}
}  // namespace

int RunGuidedTest(StationRun& run, const SaveTargets& targets, bool* savedAny) {
  if (savedAny) *savedAny = false;
  run.portToOpen = true;
  run.dataFolder = targets.dataFolder;
  GuidedTestState dlg;
  int code = 1;
  while (code > 0) {
    code = -code;
    dlg.viewMode = code == -2;
    int result = showTestDialog(dlg, run);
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
      std::string onlyOrder = result == kExitHistory && run.restrictHistory ? dlg.record.get(217) : std::string();
      if (result != kExitNewTest && loadHistory(dlg, path, onlyOrder)) {
        if (result == kExitPrint) PrintProtocol(dlg.record, dlg.printWithPower);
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
