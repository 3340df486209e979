// The measurement slots of the on-line test: one per measured quantity, each with the fields of
// the record under test that hold its value, limit, result and value including the measuring
// error.
#pragma once
#include <array>
#include <string>

namespace online {

enum Slot : int {
  kSlotRsl = 0,
  kSlotRiso = 1,
  kSlotIea = 2,
  kSlotIs = 3,
  kSlotIdiff = 4,
  kSlotCurrent = 5,
  kSlotVoltage = 6,
  kSlotApparentPower = 7,
  kSlotRisoLt = 8,
  kSlotIeaLt = 9,
  kSlotIL1 = 10, kSlotUL1 = 11, kSlotPL1 = 12,
  kSlotIL2 = 13, kSlotUL2 = 14, kSlotPL2 = 15,
  kSlotIL3 = 16, kSlotUL3 = 17, kSlotPL3 = 18,
  kSlotIssq = 19,
  kSlotT1 = 20, kSlotT2 = 21, kSlotT3 = 22,
};
inline constexpr int kSlotCount = 23;

struct SlotInfo {
  const char* quantity;  // "RSL"
  const char* unit;      // Windows-1252 bytes ("\xB0" "C" for the temperatures)
  int valueField;
  int limitField;        // -1: the quantity has no limit
  int resultField;
  int errorField;        // value including the measuring error
};

const SlotInfo& slotInfo(int slot);

// The slots that carry a limit, in slot order.
inline constexpr std::array<int, 8> kLimitedSlots = {kSlotRsl, kSlotRiso, kSlotIea, kSlotIs,
                                                     kSlotIdiff, kSlotRisoLt, kSlotIeaLt, kSlotIssq};

// The slots a plug-in tester's records fill; a new test on the tester clears them.
inline constexpr std::array<int, 18> kPluginPolledSlots = {
    kSlotRsl, kSlotRiso, kSlotRisoLt, kSlotUL1, kSlotUL2, kSlotUL3, kSlotIL1, kSlotIL2, kSlotIL3,
    kSlotIdiff, kSlotIs, kSlotIssq, kSlotPL1, kSlotPL2, kSlotPL3, kSlotT1, kSlotT2, kSlotT3};

// Second-position fields of the two-position touch current.
inline constexpr int kFieldIsSecond = 293;
inline constexpr int kFieldIdiffSecond = 294;
inline constexpr int kFieldIssqSecond = 343;

// "%.*f %s": a value text of a slot.
std::string valueText(double value, int decimals, int slot);

}  // namespace online
