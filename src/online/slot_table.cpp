/*
 * Holds the fixed table of measurement slots, in the order of the Slot enum, and formats values
 * with a slot's unit.
 */
#include "online/slot_table.h"

#include "online/test_record.h"

namespace online {

namespace {
constexpr const char* kDegrees = "\xB0" "C";
// A -1 field means the quantity has no limit, result or error field. Only the slots listed in
// kLimitedSlots carry all four.
constexpr std::array<SlotInfo, kSlotCount> kSlots = {{
    {"RSL", "Ohm", 3, 4, 151, 311},
    {"RISO", "MOhm", 7, 8, 153, 312},
    {"IEA", "mA", 11, 12, 154, 313},
    {"IS", "mA", 13, 14, 155, 314},
    {"IDIFF", "mA", 19, 20, 157, 315},
    {"I", "A", 86, -1, -1, -1},
    {"U", "V", 87, -1, -1, -1},
    {"S", "VA", 112, -1, -1, -1},
    {"RISO LT", "MOhm", 261, 262, 263, 316},
    {"IEA LT", "mA", 264, 265, 266, 317},
    {"I_L1", "A", 280, -1, -1, -1},
    {"U_L1", "V", 281, -1, -1, -1},
    {"P_L1", "W", 282, -1, -1, -1},
    {"I_L2", "A", 283, -1, -1, -1},
    {"U_L2", "V", 284, -1, -1, -1},
    {"P_L2", "W", 285, -1, -1, -1},
    {"I_L3", "A", 286, -1, -1, -1},
    {"U_L3", "V", 287, -1, -1, -1},
    {"P_L3", "W", 288, -1, -1, -1},
    {"ISSQ", "mA", 340, 341, 342, 318},
    {"T1", kDegrees, 355, -1, -1, -1},
    {"T2", kDegrees, 356, -1, -1, -1},
    {"T3", kDegrees, 357, -1, -1, -1},
}};
}  // namespace

const SlotInfo& slotInfo(int slot) {
  // An out-of-range slot falls back to RSL instead of failing.
  if (slot < 0 || slot >= kSlotCount) slot = 0;
  return kSlots[static_cast<size_t>(slot)];
}

std::string valueText(double value, int decimals, int slot) {
  // valueText(0.12, 3, kSlotRsl) gives "0.120 Ohm".
  return format("%.*f %s", decimals, value, slotInfo(slot).unit);
}

}  // namespace online
