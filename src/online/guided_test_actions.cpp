#include "online/guided_test_actions.h"

#include <cmath>

#include "online/evaluation.h"
#include "platform/codepage.h"

namespace online {

void OnTesterSlot(GuidedTestState& dlg, int slot) {
  // The RZTH mark only counts together with the mark of plug-in data.
  if (dlg.record.get(272) != "X") dlg.record.clear(360);
  if (dlg.record.get(360) == "X") dlg.tester = TesterChoice::Rzth;
  else if (dlg.record.get(272) == "X") dlg.tester = TesterChoice::Rzt;
  else dlg.tester = TesterChoice::Luxator5;
  dlg.setText(ctl::kRotation, platform::ansiToUtf8(dlg.record.get(273)));
  if (dlg.record.get(215) == "0") dlg.mainsPe = true;

  bool touchCurrent = slot == kSlotIs || slot == kSlotIssq || slot == kSlotIdiff;
  if (dlg.touchCurrentStage == 1 && !touchCurrent) {
    // The tester moved on: the first plug position is finished.
    dlg.secondMaxSelected = true;
    dlg.enable(ctl::kFirstMaxButton, false);
    for (int s : {kSlotIs, kSlotIssq, kSlotIdiff}) dlg.liveText[static_cast<size_t>(s)].clear();
    EvaluateTest(dlg, -1);
    dlg.dataChanged = true;
    return;
  }
  EvaluateTest(dlg, slot);
}

namespace {
constexpr int kSoundSlots[] = {kSlotRsl, kSlotRiso, kSlotIea, kSlotRisoLt, kSlotIeaLt, kSlotIs, kSlotIssq, kSlotIdiff};
}

void ResetResultSound(GuidedTestState& dlg) {
  const std::string& overall = dlg.record.get(159);
  dlg.soundResultBefore = overall == "OK" ? 1 : overall == "F" ? -1 : 0;
  dlg.soundMarks.fill(false);
}

std::string ResultSoundToPlay(GuidedTestState& dlg) {
  if (dlg.record.get(159) == "OK" && dlg.soundResultBefore != 1) return "end.wav";
  bool anyOk = false;
  for (int slot : kSoundSlots) {
    if (!dlg.soundMarks[static_cast<size_t>(slot)]) continue;
    const std::string& result = dlg.record.get(slotInfo(slot).resultField);
    if (result == "F") return "false.wav";
    if (result == "OK") anyOk = true;
  }
  return anyOk ? "ok.wav" : "";
}

std::optional<double> ieaFromCapacitance(double value, bool microfarad) {
  if (!(value > 0 && value <= 1e6)) return std::nullopt;
  double farad = value * (microfarad ? 1e-6 : 1e-9);
  double reactance = 1.0 / (farad * 314);
  return 243.8 / std::sqrt(reactance * reactance + 4000000.0) * 1000.0;
}

}  // namespace online
