// The state of the simple reading dialog (LUXATOR 5 and NANOVEX without the guided test) and its
// evaluation: one appliance per dialog with a protection class, a six-item visual inspection and
// the five values RSL, RISO, IEA, IS and IDIFF judged against a small limits table of its own.
#pragma once
#include <array>
#include <map>
#include <string>

#include "online/guided_test_state.h"
#include "online/test_record.h"

namespace online {

// The class buttons in their order; "Verl.Ltg" is an extension lead.
enum SimpleClass : int { kSimpleI = 0, kSimpleII, kSimpleIEdv, kSimpleIIEdv, kSimpleIHeatLow, kSimpleIHeatHigh, kSimpleLead };
inline constexpr int kSimpleSlotCount = 5;

namespace simplectl {
inline constexpr int kId = 1301;
inline constexpr int kLengthList = 9300;        // "L <="
inline constexpr int kCrossSectionList = 9301;  // "A ="
}  // namespace simplectl

struct SimpleReadingState {
  TestRecord record;
  bool nanovex = false;
  double nanovexRslLimit = 0.3;       // Ohm; 0.3 for "RSLD" lines, 1.0 for "RSLF"
  int classColumn = kSimpleI;
  std::array<bool, 6> inspectionItems{true, true, true, true, true, true};
  bool functionTest = true;
  bool readTargetNamed = false;       // a read target file was named on the command line ("/x")
  int beepSeries = 0;
  int markerToggle = 0;
  std::map<int, ControlView> controls;

  static const std::array<const char*, 7>& classTexts();
  static const char* limitCell(int slot, int column);
};

// The five slots of this dialog: value, limit and result fields and the unit.
const SlotInfo& simpleSlotInfo(int slot);

// Evaluates the record; slot is the slot just read (beeps, marker) or -1. Returns 0 or the first
// invalid control.
int EvaluateSimpleTest(SimpleReadingState& s, int slot);

// "<=%.4f" without trailing zeros while the character before the last is a digit.
std::string leadLimitText(double ohm);

}  // namespace online
