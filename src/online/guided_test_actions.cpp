/*
 * Applies tester reports, result sounds, measurement restarts and the capacitance formula to the
 * shared GuidedTestState. OnTesterSlot works out the tester from record marks and hands the
 * reported slot to EvaluateTest. ResetResultSound and ResultSoundToPlay bracket one poll: the
 * first stores the overall result field and clears the per-slot sound marks, and the second
 * compares with it. RestartMeasurement clears whole measurement groups through forgetSlot.
 * ieaFromCapacitance stands alone.
 */
#include "online/guided_test_actions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "online/evaluation.h"
#include "platform/codepage.h"

namespace online {

void OnTesterSlot(GuidedTestState& dlg, int slot) {
  // The RZTH mark only counts together with the mark of plug-in data.
  if (dlg.record.get(272) != "X") dlg.record.clear(360);
  // The RZTH mark wins over the plug-in mark, and a record with neither counts as LUXATOR 5.
  if (dlg.record.get(360) == "X") dlg.tester = TesterChoice::Rzth;
  else if (dlg.record.get(272) == "X") dlg.tester = TesterChoice::Rzt;
  else dlg.tester = TesterChoice::Luxator5;
  dlg.setText(ctl::kRotation, platform::ansiToUtf8(dlg.record.get(273)));
  // Only a "0" in field 215 sets the mains PE warning; nothing here turns it off.
  if (dlg.record.get(215) == "0") dlg.mainsPe = true;

  bool touchCurrent = slot == kSlotIs || slot == kSlotIssq || slot == kSlotIdiff;
  // Stage 1 together with a slot outside IS, ISSQ and IDIFF ends the first plug position.
  // Evaluating with -1 means the reported slot gives no beep or row marker on this tick.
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
  // Stores 1 for "OK", -1 for "F" and 0 otherwise, so end.wav plays only when the overall result
  // becomes OK during the poll.
  dlg.soundResultBefore = overall == "OK" ? 1 : overall == "F" ? -1 : 0;
  dlg.soundMarks.fill(false);
}

// Order of choice: end.wav, then false.wav for the first marked slot judged "F", then ok.wav if
// any marked slot is "OK". For example, marked RSL "OK" and RISO "F" give false.wav.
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

namespace {

using Group = std::vector<int>;

// Restarting one slot clears its whole group, so restarting kSlotVoltage also clears current and
// apparent power. On the LUXATOR 5, IS and ISSQ restart together; on the plug-in testers they
// restart separately.
const std::vector<Group>& measurementGroups(bool plugin) {
  static const std::vector<Group> luxator5 = {
      {kSlotRsl},   {kSlotRiso},  {kSlotIea},   {kSlotIs, kSlotIssq},
      {kSlotIdiff}, {kSlotRisoLt}, {kSlotIeaLt}, {kSlotCurrent, kSlotVoltage, kSlotApparentPower}};
  static const std::vector<Group> pluginTester = {
      {kSlotRsl},  {kSlotRiso},   {kSlotIea},   {kSlotIs}, {kSlotIssq},
      {kSlotIdiff}, {kSlotRisoLt}, {kSlotIeaLt}, {kSlotCurrent, kSlotVoltage, kSlotApparentPower},
      {kSlotIL1, kSlotUL1, kSlotPL1}, {kSlotIL2, kSlotUL2, kSlotPL2}, {kSlotIL3, kSlotUL3, kSlotPL3},
      {kSlotT1},   {kSlotT2},     {kSlotT3}};
  return plugin ? pluginTester : luxator5;
}

// Forgets a slot's value and whatever the dialog held of it.
void forgetSlot(GuidedTestState& dlg, int slot) {
  dlg.record.clear(slotInfo(slot).valueField);
  dlg.liveText[static_cast<size_t>(slot)].clear();
  MeasurementHolds& h = dlg.holds;
  // -1.0 marks an empty hold. The touch-current slots also lose their second-position field, and
  // IDIFF also loses its stabiliser and taken flag.
  switch (slot) {
    case kSlotRsl:
      h.rsl = {-1.0, -1.0};
      h.firstArrival[MeasurementHolds::kRsl] = 0;
      break;
    case kSlotRiso: h.riso = -1.0; break;
    case kSlotRisoLt: h.risoLt = -1.0; break;
    case kSlotIs:
      h.is = {-1.0, -1.0};
      h.firstArrival[MeasurementHolds::kIs] = 0;
      dlg.record.clear(kFieldIsSecond);
      break;
    case kSlotIssq:
      h.issq = {-1.0, -1.0};
      h.firstArrival[MeasurementHolds::kIssq] = 0;
      dlg.record.clear(kFieldIssqSecond);
      break;
    case kSlotIdiff:
      h.idiff = {-1.0, -1.0};
      h.firstArrival[MeasurementHolds::kIdiff] = 0;
      h.clearStabiliser();
      dlg.idiffTaken = false;
      dlg.record.clear(kFieldIdiffSecond);
      break;
    default: break;
  }
}

}  // namespace

void RestartMeasurement(GuidedTestState& dlg, int slot) {
  bool touchCurrent = false;
  for (const Group& group : measurementGroups(dlg.pluginTester())) {
    // A negative slot skips this filter, so every group of the tester is cleared.
    if (slot >= 0 && std::find(group.begin(), group.end(), slot) == group.end()) continue;
    for (int s : group) {
      forgetSlot(dlg, s);
      touchCurrent |= s == kSlotIs || s == kSlotIssq || s == kSlotIdiff;
    }
  }
  if (touchCurrent) {
    // The touch current starts again in the first position.
    dlg.touchCurrentStage = -1;
    dlg.secondMaxSelected = false;
  }
}

std::optional<double> ieaFromCapacitance(double value, bool microfarad) {
  // The negated test also rejects NaN.
  if (!(value > 0 && value <= 1e6)) return std::nullopt;
  double farad = value * (microfarad ? 1e-6 : 1e-9);
  // Worked example for 100 nF: 1e-7 F gives a reactance of about 31847, and sqrt(31847² + 4000000)
  // is about 31910. Then 243.8 / 31910 × 1000 ≈ 7.64 mA.
  double reactance = 1.0 / (farad * 314);
  return 243.8 / std::sqrt(reactance * reactance + 4000000.0) * 1000.0;
}

}  // namespace online
