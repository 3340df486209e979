/*
 * Builds and applies the model of the skipped-measurements dialog over the guided test's record.
 * The constructor derives the line texts, and which lines show, from the test state. It then loads
 * the checked lines from the bit flags of field 226, the chosen reasons from fields 220..228 and
 * the free text from field 209. chooseReason and setLine keep the PE reason, the PE line and the
 * touch-current line consistent while the user edits. ok either clears all of it when the complete
 * line is checked, or writes the choice back after a reason and the confirmation question.
 */
#include "online/skip_reasons.h"

#include "app/msgbox.h"
#include "online/evaluation.h"
#include "platform/codepage.h"

namespace online {

namespace {

constexpr const char* kIdiffImpossible = "Messung des Differenzstromes kann nicht durchgeführt werden";
constexpr const char* kOnePosition =
    "Messung des Berührungsstromes kann nur in einer Position (L oder N) durchgeführt werden. Grund:";

// An empty text, or one of only blanks and tabs, counts as blank.
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

// The index in this table is the index into chosen; index 3, field 224, is kPeReason.
const std::array<SkipReasons::Reason, 6>& SkipReasons::reasons() {
  static const std::array<Reason, 6> kReasons = {{{220, "Anschluss befindet sich hinter einem Schrank"},
                                                  {221, "Gerät kann nicht ausgebaut werden"},
                                                  {222, "Anschlusskabel zu kurz"},
                                                  {224, texts::kPeReason},
                                                  {227, "Gerät fest angeschlossen"},
                                                  {228, "Leitungskupplung konnte nicht eingebaut werden"}}};
  return kReasons;
}

SkipReasons::SkipReasons(const GuidedTestState& state) : readOnly(state.viewMode) {
  completeText = state.mainsTest ? "Messungen des Differenz- und falls erforderlich auch des Berührungsstromes können "
                                   "vollständig durchgeführt werden"
                                 : "Messungen des Isolationswiderstandes und Ersatzableitstromes können vollständig "
                                   "durchgeführt werden";
  lineTexts[kInsulation] =
      "Messungen des Isolationswiderstandes und Ersatzableitstromes können nicht durchgeführt werden. Grund:";
  // With mains voltage at a fixed connection the differential current cannot be taken; a single
  // phase appliance is measured in one plug position only.
  bool idiffImpossible = state.mainsTest && connectionClass(state) != 0;
  bool singlePhase = state.phasesIndex == 1;
  if (idiffImpossible && singlePhase)
    lineTexts[kTouchCurrent] = std::string(kIdiffImpossible) + " und\n" + kOnePosition;
  else if (idiffImpossible)
    lineTexts[kTouchCurrent] = std::string(kIdiffImpossible) + ". Grund:";
  else
    lineTexts[kTouchCurrent] = kOnePosition;
  lineTexts[kPe] = "Messung des Schutzleiterwiderstandes kann nicht durchgeführt werden. Grund:";
  lineTexts[kEqualisation] = "Potentialausgleich ist nicht erreichbar. Grund:";
  lineShown = {!state.mainsTest, true, true, true};

  // Bit i of field 226 checks line i, but only on a shown line: "6" checks the touch-current and
  // PE lines. An empty or non-numeric field checks none.
  int flags = static_cast<int>(state.record.number(226).value_or(0));
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = lineShown[i] && (flags & (1 << i));
  for (size_t i = 0; i < chosen.size(); ++i) chosen[i] = state.record.hasText(reasons()[i].field);
  further = platform::ansiToUtf8(state.record.get(209));
}

void SkipReasons::chooseReason(size_t reason, bool on) {
  if (readOnly || reason >= chosen.size()) return;
  chosen[reason] = on;
  // Checking the PE reason goes through setLine, so it also checks the touch-current line.
  if (reason == kPeReason && on) setLine(kPe, true);
}

void SkipReasons::setLine(size_t line, bool on) {
  if (readOnly || line >= lines.size() || !lineShown[line]) return;
  lines[line] = on;
  if (line == kPe && on) lines[kTouchCurrent] = true;
  // Unchecking the PE line drops its reason; unchecking the touch-current line leaves the PE line
  // as it is.
  if (line == kPe && !on) chosen[kPeReason] = false;
}

SkipReasons::Ok SkipReasons::ok(GuidedTestState& state) const {
  if (readOnly) return Ok::Taken;
  TestRecord& r = state.record;
  // The complete choice wins over any checked lines and empties every reason field.
  if (complete) {
    // Nothing is skipped.
    r.clear(226);
    for (const Reason& reason : reasons()) r.clear(reason.field);
    r.clear(209);
    state.hardToReach = false;
    return Ok::Taken;
  }
  bool any = !blank(further);
  for (bool c : chosen) any = any || c;
  if (!any) return Ok::NeedReason;
  if (app::MsgBox(app::kMbQuestionYesNo, "%s", kConfirmation) != ui::IDYES) return Ok::Declined;
  int flags = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] && lineShown[i]) flags |= 1 << i;
  // When no line is checked, field 226 is left empty rather than set to "0".
  r.set(226, flags ? std::to_string(flags) : std::string());
  for (size_t i = 0; i < chosen.size(); ++i) {
    const Reason& reason = reasons()[i];
    std::string text = platform::utf8ToAnsi(reason.text);
    // Every reason except the PE reason of field 224 is stored with a leading "- ". A reason that
    // is not chosen empties its field.
    if (reason.field != 224) text = "- " + text;
    r.set(reason.field, chosen[i] ? text : std::string());
  }
  // One line of text: line breaks as blanks, semicolons as commas (they separate the AMS lines).
  std::string text = platform::utf8ToAnsi(further);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
    if (c == ';') c = ',';
  }
  // The text is cut to 250 bytes after the conversion to ANSI.
  r.set(209, blank(text) ? std::string() : text.substr(0, kFurtherMax));
  state.hardToReach = true;
  return Ok::Taken;
}

}  // namespace online
