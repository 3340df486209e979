// What the guided test dialog does with the state between the user and the tester, without Qt:
// the handling of a slot the tester reported on a timer tick, the result sounds, and the
// substitute leakage current calculated from a measured capacitance.
#pragma once
#include <optional>
#include <string>

#include "online/guided_test_state.h"

namespace online {

// A timer tick's poll reported a slot: the tester buttons follow the received data, the rotation
// field and the mains PE warning box are shown, and the record is evaluated (in the first
// position of the two-position touch current, a measurement other than IS, ISSQ and IDIFF moves
// the test to the second position instead).
void OnTesterSlot(GuidedTestState& dlg, int slot);

// The sounds of the results: reset before each poll, mark a slot whose value changed, and after
// the poll the sound to play ("end.wav", "false.wav", "ok.wav") or "" for none.
void ResetResultSound(GuidedTestState& dlg);
std::string ResultSoundToPlay(GuidedTestState& dlg);

// "Messung neu starten": clears the values of the measurement the slot belongs to (every
// measurement for a slot below 0) with what was held of them, and puts the two-position touch
// current back to its start when the measurement is one of its quantities. The LUXATOR 5 has 8
// measurements, the plug-in testers 15 (their phases and temperatures are measured apart).
void RestartMeasurement(GuidedTestState& dlg, int slot);
inline constexpr const char* kRestartQuestion = "Messung neu starten?";

// "Ersatzableitstrom berechnen": the substitute leakage current in mA for a capacitance in nF
// (or µF): 243.8 / sqrt((1 / (C x 314))^2 + 4000000) x 1000. nullopt for a value outside
// 0 < value <= 1e6 ("Falscher Kapazitanzwert.").
std::optional<double> ieaFromCapacitance(double value, bool microfarad);
inline constexpr const char* kWrongCapacitance = "Falscher Kapazitanzwert.";

}  // namespace online
