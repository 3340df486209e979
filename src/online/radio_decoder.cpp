// The LUXATOR 5 receiver sends one short text record per measured value: "A", the tester's
// two-character address, four digits, the type character, one more character, CR LF.
#include <cstdlib>

#include "online/decoders.h"
#include "online/trace.h"
#include "platform/clock.h"

namespace online {

namespace {

// Milliseconds after a quantity's first value before holding or Rsl acceptance applies.
constexpr std::int64_t kSettlingMs = 3000;

struct RadioType {
  char type;
  int slot;
  int decimals;
};
// Maps each type character to its slot and to the number of decimals in its four digits.
constexpr RadioType kTypes[] = {{'0', kSlotRsl, 2},  {'8', kSlotRiso, 2},    {'7', kSlotIea, 2},
                                {'5', kSlotIs, 3},   {'4', kSlotIdiff, 2},   {'1', kSlotVoltage, 0},
                                {'2', kSlotCurrent, 2}};

}  // namespace

int AnalyzeRadioLine(DecoderState& decoder, GuidedTestState& dlg, const std::string& record) {
  // The type sits at index 7, so shorter lines are rejected with -1.
  if (record.size() < 9) return -1;
  const char type = record[7];
  const RadioType* t = nullptr;
  for (const auto& k : kTypes)
    if (k.type == type) t = &k;
  if (!t) {
    Trace("Analyze M Data1 idx=%d\r\n", -1);
    return -1;
  }
  TestRecord& rec = dlg.record;
  const int slot = t->slot;

  // Values of the radio tester replace those of a plug-in tester.
  if ((type == '4' || type == '1' || type == '2') && rec.hasText(272))
    for (int f : {19, 294, 13, 340, 293, 343, 272, 360}) rec.clear(f);

  // Digits 3..6 are scaled by the decimals. For example, "0123" with type '0' (2 decimals) gives
  // 1.23.
  double value = std::atoi(record.substr(3, 4).c_str());
  for (int i = 0; i < t->decimals; ++i) value /= 10.0;

  if (slot == kSlotIea) {
    if (rec.hasText(12)) {
      rec.clear(276);
      // Above 20 mA the tester's range ends: the user measures the capacitance instead.
      if (value > 19.99001) {
        std::optional<double> fromCapacitance;
        if (dlg.ui) fromCapacitance = dlg.ui->capacitanceIea();
        if (fromCapacitance && *fromCapacitance >= 0) {
          value = *fromCapacitance;
          rec.set(276, "1");
        } else {
          rec.clear(slotInfo(kSlotIea).valueField);
          dlg.dataChanged = true;
          return kSlotIea;
        }
      }
    }
    if (rec.hasText(218)) value /= 2;
  }

  int field = slotInfo(slot).valueField;
  if (slot == kSlotIs || slot == kSlotIdiff) {
    // During touch current stage 2, Is and Idiff values are dropped. After stage 2 they go to the
    // second fields.
    if (dlg.touchCurrentStage == 2) return slot;
    if (dlg.touchCurrentStage > 2) field = slot == kSlotIs ? kFieldIsSecond : kFieldIdiffSecond;
  }

  std::int64_t now = platform::clock().tickMs();
  // A first-arrival time of 0 means none has been recorded yet, so a tick of 0 is stored as 1.
  if (now == 0) now = 1;
  auto firstArrival = [&](int quantity) -> std::int64_t& {
    auto& first = dlg.holds.firstArrival[static_cast<size_t>(quantity)];
    if (first == 0) first = now;
    return first;
  };

  auto held = rec.number(field);
  if (slot == kSlotIs || slot == kSlotIdiff) {
    std::int64_t first = firstArrival(slot == kSlotIs ? MeasurementHolds::kIs : MeasurementHolds::kIdiff);
    // After settling, a lower reading does not replace the held one, so the field keeps the
    // maximum.
    if (now - first >= kSettlingMs && held && *held > value) value = *held;
  } else if (slot == kSlotRsl) {
    Trace("##1 rsl=%lf <val[]=%s>\r\n", value, rec.get(field).c_str());
    std::int64_t first = firstArrival(MeasurementHolds::kRsl);
    Trace("##1 FirstRadioDataB=%ld (tdiff=%ld)\r\n", static_cast<long>(first), static_cast<long>(now - first));
    // Rsl values are ignored during settling. With nothing held yet, a value above 3.99 is ignored
    // as well.
    if (now - first < kSettlingMs) return -1;
    if (!held && value > 3.99) return -1;
    if (held && *held > value) {
      value = *held;
      Trace("##1 f <= %lf\r\n", value);
    }
  } else if ((slot == kSlotCurrent || slot == kSlotVoltage) && dlg.maxBox) {
    if (held && *held > value) value = *held;
  }

  // The slot is marked as changed only when set reports that the text changed.
  if (rec.set(field, valueText(value, t->decimals, slot))) dlg.markChanged(slot);

  // Later lines are filtered on "A" plus this tester's address.
  decoder.addressFilter = record.substr(0, 3);
  dlg.radioAddress = record.substr(1, 2);
  rec.set(274, dlg.radioAddress);
  return slot;
}

}  // namespace online
