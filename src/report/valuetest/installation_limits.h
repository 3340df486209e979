// The limits of DIN VDE 0100 that the value test checks a circuit against: the largest fuse a
// cable's cross-section allows, the current that trips a fuse in time, and the rules for loop and
// line impedance, insulation, touch voltage and the residual current device. A value that fails
// gets bit 1 of its field mark.
#pragma once
#include <optional>
#include <string_view>

#include "data/field_table.h"

namespace report::valuetest {

// A cable row: the smallest cross-section in mm² and the largest fuse rating in A it allows.
struct CableRow {
  double crossSection;
  double largestRating;
};
inline constexpr CableRow kCableTable[18] = {{0.75, 6}, {1, 10},   {1.5, 16},  {2.5, 20},  {4, 25},    {6, 35},
                                             {10, 50},  {16, 63},  {25, 80},   {35, 100},  {50, 125},  {70, 160},
                                             {95, 200}, {120, 250}, {150, 250}, {185, 315}, {240, 400}, {300, 400}};

inline constexpr double kRatingsA[19] = {2, 3, 4, 6, 8, 10, 13, 16, 20, 25, 32, 35, 40, 50, 63, 80, 100, 125, 160};

// The current in A that the short-circuit current must exceed for a fuse type to disconnect in
// time, per rating; -1 where the type has no such rating.
struct DisconnectionRow {
  const char* type;  // the stored text of the fuse type
  double current[19];
};
extern const DisconnectionRow kDisconnectionTable[6];

// The largest rating of the fuse type whose disconnection current lies above 0 and below ik;
// 0 when none does. Empty when the type is not in the table.
std::optional<double> AllowedRating(std::string_view fuseType, double ik);
// The largest rating a cable of that cross-section may be fused with.
double LargestRatingForCable(double crossSection);

enum class Outcome { NotTested, Passed, Failed };

// Group 0: the circuit's values against the limits (the caller cleared the marks). Every rule
// that fails marks its fields.
Outcome CheckInstallationLimits(data::FieldTable& fields);
// Group 5 (KALORIN C version 4): the tester's own results in 327..343 decide; a value whose
// result is not "OK" is marked.
Outcome CheckTesterResults(data::FieldTable& fields);
// Group 6 (version 5): passed when anything was measured.
Outcome CheckAnythingMeasured(const data::FieldTable& fields);

}  // namespace report::valuetest
