/*
 * Judges one simple reading. EvaluateSimpleTest writes the class text, the lead data, the cleaned
 * ID and the inspection results into the record. For each of the five slots it also writes the
 * limit, the judgement and the display texts into the record and the controls map. It then
 * combines the judgements with the class into the overall result. limitCell gives the limit per
 * slot and class column, simpleSlotInfo gives the fields and unit per slot, and leadLimitText
 * formats the lead's computed limit.
 */
#include "online/simple_reading.h"

#include <cctype>
#include <cmath>

#include "online/limits_table.h"

namespace online {

const std::array<const char*, 7>& SimpleReadingState::classTexts() {
  static const std::array<const char*, 7> t = {"I", "II", "I EDV", "II EDV", "I Heiz. <6kW", "I Heiz. >6kW", "Verl.Ltg"};
  return t;
}

// Rows are slots and columns are class buttons. An empty cell means no limit, and the slot's
// result becomes "-".
const char* SimpleReadingState::limitCell(int slot, int column) {
  // "computed" marks the extension lead's RSL, which follows its length.
  static const char* kTable[kSimpleSlotCount][7] = {
      {"<=0.3", "", "<=0.3", "", "<=0.3", "<=0.3", "computed"},
      {">=1.0", ">=2", ">=2", ">=2", ">=0.3", ">=0.3", ">=2"},
      {"<=3.5", "<=0.5", "<3.5", "<0.5", "<=3.5", "<=3.5", ""},
      {"<=0.5", "<=0.5", "<=0.5", "<=0.5", "<=0.5", "<=0.5", ""},
      {"<=3.5", "<=3.5", "<=3.5", "<=3.5", "<=3.5", "<=3.5", "<=0.5"},
  };
  if (slot < 0 || slot >= kSimpleSlotCount || column < 0 || column > 6) return "";
  return kTable[slot][column];
}

const SlotInfo& simpleSlotInfo(int slot) {
  static const SlotInfo kSlots[kSimpleSlotCount] = {
      {"RSL", "Ohm", 3, 4, 151, -1},  {"RISO", "MOhm", 7, 8, 153, -1}, {"IEA", "mA", 11, 12, 154, -1},
      {"IS", "mA", 13, 14, 155, -1},  {"IDIFF", "mA", 19, 20, 157, -1},
  };
  // An out-of-range slot falls back to the RSL entry.
  if (slot < 0 || slot >= kSimpleSlotCount) slot = 0;
  return kSlots[slot];
}

std::string leadLimitText(double ohm) {
  double rounded = std::floor(ohm * 10000 + 0.5) / 10000;
  std::string text = format("<=%.4f", rounded);
  while (text.size() >= 2 && text.back() == '0' && std::isdigit(static_cast<unsigned char>(text[text.size() - 2])))
    text.pop_back();
  return text;
}

int EvaluateSimpleTest(SimpleReadingState& s, int slot) {
  TestRecord& r = s.record;
  int invalid = 0;
  auto markInvalid = [&](int control) {
    if (!invalid) invalid = control;
  };
  const int c = s.classColumn >= 0 && s.classColumn <= 6 ? s.classColumn : kSimpleI;
  r.set(110, SimpleReadingState::classTexts()[static_cast<size_t>(c)]);

  // The extension lead: its length and cross-section.
  double length = 0;
  if (c == kSimpleLead) {
    length = r.number(201).value_or(0);
    // The small tolerances admit the whole lengths 1 to 50 after reading them as numbers. An
    // invalid length becomes 0, so the lead's RSL then gets no limit.
    if (length < 0.999999 || length > 50.0001) {
      length = 0;
      markInvalid(simplectl::kLengthList);
    }
    double cross = r.number(202).value_or(0);
    if (cross < 0.4 || cross > 6.1) markInvalid(simplectl::kCrossSectionList);
    s.controls[simplectl::kLengthList].enabled = true;
    s.controls[simplectl::kCrossSectionList].enabled = true;
  } else {
    r.clear(201);
    r.clear(202);
    s.controls[simplectl::kLengthList].enabled = false;
    s.controls[simplectl::kCrossSectionList].enabled = false;
  }

  std::string id = r.get(27);
  bool replaced = false;
  for (char& ch : id)
    if (std::string_view("\\/:*?\"<>| ").find(ch) != std::string_view::npos) {
      ch = '_';
      replaced = true;
    }
  r.set(27, id);
  if (replaced || (id.empty() && !s.readTargetNamed)) markInvalid(simplectl::kId);

  static const int kInspectionFields[6] = {120, 122, 121, 123, 124, 127};
  bool allInspected = true;
  for (size_t i = 0; i < 6; ++i) {
    r.set(kInspectionFields[i], s.inspectionItems[i] ? "OK" : "F");
    allInspected = allInspected && s.inspectionItems[i];
  }
  r.set(125, allInspected ? "OK" : "F");

  std::array<int, kSimpleSlotCount> j{};
  for (int q = 0; q < kSimpleSlotCount; ++q) {
    const SlotInfo& info = simpleSlotInfo(q);
    std::string limit = SimpleReadingState::limitCell(q, c);
    // In NANOVEX mode, the limit from the last RSLD or RSLF line replaces the table's RSL limit,
    // including the lead's computed one.
    if (q == 0 && s.nanovex && !limit.empty()) limit = format("<=%.1f", s.nanovexRslLimit);
    // The lead's RSL limit grows with its length, up to 1.0. A length of 15 gives 0.3 + 15 * 0.1 /
    // 7.5 = 0.5, so the limit is "<=0.5".
    if (limit == "computed") limit = length > 0 ? leadLimitText(std::min(0.3 + length * 0.1 / 7.5, 1.0)) : "";
    if (limit.empty()) {
      r.clear(info.limitField);
    } else {
      limit += std::string(" ") + info.unit;
      r.set(info.limitField, limitDisplayText(limit));
    }
    s.controls[ctl::kLimitColumn + q].text = r.get(info.limitField);
    s.controls[ctl::kValueColumn + q].text = r.get(info.valueField);
    j[static_cast<size_t>(q)] = limit.empty() ? kNoJudgement : CheckAgainstLimit(r.get(info.valueField), limit, nullptr, -1);
    const char* result = j[static_cast<size_t>(q)] == kPass ? "OK" : j[static_cast<size_t>(q)] == kFail ? "F" : "-";
    r.set(info.resultField, result);
    s.controls[ctl::kResultColumn + q].text = result;
  }

  // The marker flips sides on every evaluation, so reading the same slot again visibly changes the
  // display.
  s.markerToggle ^= 1;
  for (int q = 0; q < kSimpleSlotCount; ++q)
    s.controls[ctl::kMarkerColumn + q].text = q == slot ? (s.markerToggle ? "« " : " «") : "";
  if (slot >= 0 && slot < kSimpleSlotCount && j[static_cast<size_t>(slot)] != kNoJudgement)
    s.beepSeries = j[static_cast<size_t>(slot)] == kFail ? -2 : 1;

  auto pass = [&](int q) { return j[static_cast<size_t>(q)] == kPass; };
  auto fail = [&](int q) { return j[static_cast<size_t>(q)] == kFail; };
  bool noFail = true;
  for (int q = 0; q < kSimpleSlotCount; ++q) noFail = noFail && !fail(q);
  bool measured = false;
  switch (c) {
    case kSimpleI: measured = noFail && pass(0) && (pass(1) || pass(4)); break;
    case kSimpleII: measured = noFail && (pass(1) || pass(4)); break;
    case kSimpleIEdv: measured = noFail && pass(0) && pass(3); break;
    case kSimpleIIEdv: measured = noFail && pass(3); break;
    case kSimpleIHeatLow:
    // The heating classes do not need every slot free of failure. RSL must pass and IS must not
    // fail. In addition, either IDIFF passes, or RISO fails while IEA passes.
    case kSimpleIHeatHigh: measured = pass(0) && ((fail(1) && pass(2)) || pass(4)) && !fail(3); break;
    case kSimpleLead: measured = noFail && pass(0) && pass(1); break;
  }
  r.set(150, s.functionTest ? "OK" : "F");
  // The overall result needs the class's measurements, the function test and all six inspection
  // items to be OK.
  r.set(159, measured && s.functionTest && r.get(125) == "OK" ? "OK" : "F");
  return invalid;
}

}  // namespace online
