// The evaluation of the guided appliance test: which limit applies to each measured quantity, the
// judgement of every value, the overall result and the explanatory texts of the record. It runs
// after every decoded tester record, after every change the user makes, when the dialog opens
// and before the record is saved.
#pragma once
#include <optional>
#include <string>

#include "online/guided_test_state.h"

namespace online {

// An evaluation that shows no messages (used when a measurement is restarted).
inline constexpr int kEvaluateQuietly = -2;

// Evaluates the record under test. slot is the measurement slot the tester just reported (it
// selects the beeps and the row marker), -1 for none, or kEvaluateQuietly. Returns 0, or the
// control of the first field whose content is invalid.
int EvaluateTest(GuidedTestState& dlg, int slot);

// The connection class of the test: 0 plug, 1 fixed connection, 2 hard to reach.
int connectionClass(const GuidedTestState& dlg);

// The "max "/"min " number of a limit field ("max 3.5 mA" -> 3.5).
std::optional<double> limitFieldNumber(const TestRecord& record, int field);

// Texts the evaluation writes and asks (UTF-8 where the user reads them).
namespace texts {
inline constexpr const char* kMainsTestOffQuestion =
    "Kann die Isolations- und Ersatzableitstrommessung wirklich vollständig durchgeführt werden? \n"
    "Werden alle elektrischen Leitungen und Bauteile vollständig erfasst?";
inline constexpr const char* kHalvingQuestion =
    "Hat das Gerät am Netzanschluss (vor dem Hauptschalter) einen Entstörkondensator mit symmetrischer "
    "kapazitiver Beschaltung zum Schutzleiter, so kann in diesem Fall der gemessene Ersatzableitstrom "
    "halbiert werden.";
inline constexpr const char* kRisoFailedFirst = "Isolationswiderstand Fehler. Ersatzableitstrom darf nicht gemessen werden.";
inline constexpr const char* kRisoFirst = "Isolationswiderstand muss zuerst gemessen werden.";
inline constexpr const char* kRslFirst = "Schutzleiterwiderstand muss zuerst gemmessen werden.";
inline constexpr const char* kOtherPosition =
    "Bitte die Differenz- und ggf. Berührungsstrommessung in der anderen Position des Netzsteckers wiederholen!";
inline constexpr const char* kEqualisationDefect = "Der Potentialausgleich am Gerät muss angeschlossen werden!";
inline constexpr const char* kPeReason =
    "Schutzleiteranschluss und auch leitfähige Teile, die am Schutzleiter angeschlossen sind, sind nicht erreichbar";
inline constexpr const char* kEqualisationCaption = "Vorhandener Potential-\nausgleich am Gerät\nnicht angeschlossen";
inline constexpr const char* kEqualisationCaptionClassII =
    "Vorhandener\nPotentialanschluss\nam Gerät ist nicht\nangeschlossen";
}  // namespace texts

}  // namespace online
