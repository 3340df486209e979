/*
 * Binds the test station's dialogs to ScriptedDialog. Each show or ask method builds a form with
 * the on-screen captions and callbacks into the dialog or model object, then runs it on the host's
 * script. The main test and simple-reading forms use run: a line they cannot use, or the end of
 * the script, sets scriptFailed_, after which both return -1 at once. The smaller dialogs use
 * runOwnLines, so a script may skip them. waitForTester stands in for the dialog's timer.
 */
#include "online/scripted_station.h"

#include <iostream>
#include <memory>

#include "app/program.h"
#include "app/session.h"
#include "online/defects_list.h"
#include "online/evaluation.h"
#include "online/station_commands.h"
#include "online/result_sound.h"
#include "online/skip_reasons.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace online {

namespace {
// The captions of the test dialog's texts, boxes and lists (UTF-8, as on screen).
struct FieldCaption {
  const char* caption;
  int field;
};
// Each caption is paired with the field number handed to setField.
constexpr FieldCaption kTexts[] = {{"Fabr.-Nr.", 27}, {"Typ", 211}, {"Auftrag-Nr.", 217}, {"Bemerkung", 0}};
}  // namespace

// The callbacks hold d by reference and closedWith by pointer, so the form must not outlive
// either; showGuidedTest keeps all three on its stack.
void ScriptedStation::addControls(ScriptedDialog& form, GuidedTestDialog& d, std::optional<int>* closedWith) {
  GuidedTestState& s = d.state();
  for (const auto& t : kTexts) form.text(t.caption, [&d, f = t.field](const std::string& v) { d.setField(f, v); });
  // Only slots with a non-empty quantity caption get a text control.
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (slotInfo(slot).quantity && *slotInfo(slot).quantity)
      form.text(slotInfo(slot).quantity, [&d, slot](const std::string& v) { d.setValue(slot, v); });
  form.box("manuell", [&d](bool on) { d.setManualMode(on); });
  form.box("Prüfung mit Netzspannung", [&d](bool on) { d.setBox(&GuidedTestState::mainsTest, on); });
  form.box("Sichtprüfung", [&d](bool on) { d.setBox(&GuidedTestState::inspection, on); });
  form.box("Funktionsprüfung", [&d](bool on) { d.setBox(&GuidedTestState::functionTest, on); });
  form.box("Netzschutzleiter vorhanden! Warnhinweis Prüfgerät beachten!", [&d](bool on) { d.setBox(&GuidedTestState::mainsPe, on); });
  form.box("Berührbare, leitfähige Teile, die nicht am Schutzleiter angeschlossen sind",
           [&d](bool on) { d.setBox(&GuidedTestState::touchableParts, on); });
  form.box(station::kHardToReachBox, [&d](bool) { d.hardToReachBox(); });
  form.box("Mikrowelle", [&d](bool on) { d.setBox(&GuidedTestState::microwave, on); });
  form.box("MAX", [&d](bool on) { d.setBox(&GuidedTestState::maxBox, on); });
  form.list("Prüfgerät", {"LX5", "RZT", "RZTH"}, [&d](int i) { d.chooseTester(static_cast<TesterChoice>(i)); });
  form.list("Schutzklasse", {"SK1", "SK2", "SK2+Funktionserde"}, [&d](int i) { d.chooseClass(i); });
  std::vector<std::string> phases(GuidedTestState::phasesTexts().begin(), GuidedTestState::phasesTexts().end());
  form.list("Phasen", phases, [&d](int i) { d.chooseList(&GuidedTestState::selectPhases, i); });
  std::vector<std::string> sections(GuidedTestState::crossSections().begin(), GuidedTestState::crossSections().end());
  form.list("Querschnitt", sections, [&d](int i) { d.chooseList(&GuidedTestState::selectCrossSection, i); });
  std::vector<std::string> heating;
  // One decimal per entry, so a power of 2.0 is listed as "2.0 kW".
  for (double kw : GuidedTestState::heatingPowers()) heating.push_back(format("%.1lf kW", kw));
  form.list("Heizleistung", heating, [&d](int i) { d.chooseList(&GuidedTestState::selectHeating, i); });
  form.list("Anschluss", s.connectionTexts(), [&d](int i) { d.chooseList(&GuidedTestState::selectConnection, i); });
  // The developer's "Test" input (INPUT_DATA_TEST).
  auto testText = std::make_shared<std::string>("A99022010");
  form.text("Test", [testText](const std::string& v) { *testText = v; });
  // Buttons returning false leave the form open for further lines.
  form.button("Test", [&d, testText] {
    d.testInput(*testText);
    return false;
  });
  form.button("Konfiguration", [&d] {
    d.configure();
    return false;
  });
  form.button(station::kRestartButton, [&d] {
    d.restartMeasurement();
    return false;
  });
  form.button(station::kMemButton, [&d] {
    d.memButton();
    return false;
  });
  form.button(station::kAmsButton, [&d] {
    d.importAmsOrder();
    return false;
  });
  form.button("Grenzwerte", [&d] {
    RunLimitsEditor();
    EvaluateTest(d.state(), -1);
    return false;
  });
  form.button("Mängelliste", [&d] {
    d.defectsList(d.state());
    d.state().dataChanged = true;
    return false;
  });
  // A press of one of the five exit buttons closes the form only when exitButton returns a value,
  // which showGuidedTest then returns.
  for (int b = 0; b < 5; ++b)
    form.button(station::kExitButtons[b], [&d, b, closedWith] {
      *closedWith = d.exitButton(b);
      return closedWith->has_value();
    });
  form.onWait([&d] { waitForTester(d); });
}

void ScriptedStation::waitForTester(GuidedTestDialog& d) {
  GuidedTestState& s = d.state();
  if (s.viewMode) return;
  // Slot values and live texts are each joined with '\x01' separators, so a snapshot compares as
  // one string.
  auto values = [&s] {
    std::string all;
    for (int slot = 0; slot < kSlotCount; ++slot) all += s.record.get(slotInfo(slot).valueField) + '\x01';
    return all;
  };
  auto liveTexts = [&s] {
    std::string all;
    for (const auto& t : s.liveText) all += t + '\x01';
    return all;
  };
  const std::string before = values();
  std::string lastShown = liveTexts();
  // If the measurement had already ended (phase -2), the wait returns after one tick.
  const bool endedBefore = s.measurementPhase == -2;
  platform::Clock& clock = platform::clock();
  // A tester that repeats the same record (the RZTH sending its memory) brings nothing new: that
  // counts as silence, so the wait ends all the same.
  std::int64_t lastNews = clock.tickMs();
  for (;;) {
    // A non-positive interval means the dialog's timer is off, so there is nothing to wait for.
    int interval = d.intervalMs();
    if (interval <= 0) return;
    clock.sleepMs(interval);
    int slot = d.tick();
    if (s.manualMode) return;  // no tester: nothing to wait for
    if (endedBefore || s.measurementPhase == -2) return;
    // A reported slot ends the wait only if the values changed since the wait began.
    if (slot >= 0 && values() != before) return;
    if (std::string shown = liveTexts(); shown != lastShown) {
      lastShown = shown;
      lastNews = clock.tickMs();
    }
    // Only a change of the live texts counts as news; after kSilenceMs without any, the wait ends.
    if (clock.tickMs() - lastNews > RecordPoller::kSilenceMs) return;
  }
}

int ScriptedStation::showGuidedTest(GuidedTestState& state, StationRun& run) {
  if (scriptFailed_) return -1;
  GuidedTestDialog dialog(state, run, *this);
  if (!dialog.open()) return -1;
  ScriptedDialog form(station::kTitle);
  std::optional<int> closedWith;
  addControls(form, dialog, &closedWith);
  ScriptedDialog::End end = form.run(ui::host());
  if (end == ScriptedDialog::End::Closed && closedWith) return *closedWith;
  // The script ended or named nothing here: the station closes without saving.
  if (end == ScriptedDialog::End::UnknownAction) app::session().exitCode = 2;
  scriptFailed_ = true;
  return -1;
}

std::optional<std::string> ScriptedStation::askTesterName() {
  return ui::host().askText("TARNOVW", station::kTesterNamePrompt, "");
}

bool ScriptedStation::editConfiguration(StationConfiguration& config, bool readOnly) {
  ScriptedDialog form(StationConfiguration::kTitle);
  bool ok = false;
  form.text("Firma, Standort:", [&config](const std::string& v) { config.company = v; });
  form.text(station::kTesterNamePrompt, [&config](const std::string& v) { config.testerName = v; });
  form.text("Prüfgerät-Seriennummer:", [&config](const std::string& v) { config.testerSerial = v; });
  std::vector<std::string> ports = {"USB-COM"};
  for (int i = 1; i <= 9; ++i) ports.push_back("COM" + std::to_string(i));
  form.list("Default Schnittstelle:", ports, [&config](int i) { config.port = i; });
  // "return ok = true" records the OK and closes the form; "Abbrechen" closes it with ok still
  // false.
  form.button("OK", [&ok] { return ok = true; });
  form.button("Abbrechen", [] { return true; });
  form.runOwnLines(ui::host());
  // A read-only configuration never reports a change, even after OK.
  return ok && !readOnly;
}

void ScriptedStation::reasonsDialog(GuidedTestState& state) {
  SkipReasons reasons(state);
  ScriptedDialog form(SkipReasons::kTitle);
  form.box(reasons.completeText, [&reasons](bool on) { reasons.complete = on; });
  for (size_t i = 0; i < reasons.lineTexts.size(); ++i)
    if (reasons.lineShown[i]) form.box(reasons.lineTexts[i], [&reasons, i](bool on) { reasons.setLine(i, on); });
  for (size_t i = 0; i < SkipReasons::reasons().size(); ++i)
    form.box(SkipReasons::reasons()[i].text, [&reasons, i](bool on) { reasons.chooseReason(i, on); });
  form.text(SkipReasons::kFurtherCaption, [&reasons](const std::string& v) { reasons.further = v; });
  // OK that the model refuses keeps the dialog, as on the desktop.
  form.button("OK", [&] { return reasons.ok(state) == SkipReasons::Ok::Taken; });
  form.button("Abbrechen", [] { return true; });
  form.runOwnLines(ui::host());
}

void ScriptedStation::defectsList(GuidedTestState& state) {
  DefectsList list(state.record);
  ScriptedDialog form(DefectsList::kTitle);
  bool ok = false;
  // Boxes are made for the first ten texts only.
  for (size_t i = 0; i < 10; ++i) form.box(DefectsList::texts()[i], [&list, i](bool on) { list.checked[i] = on; });
  form.text(DefectsList::kFurtherCaption, [&list](const std::string& v) { list.further = v; });
  form.button("OK", [&ok] { return ok = true; });
  form.button("Abbrechen", [] { return true; });
  form.runOwnLines(ui::host());
  // Changes apply only after OK, and never in view mode.
  if (ok && !state.viewMode) list.apply(state.record);
}

int ScriptedStation::cookerConverterQuestion(GuidedTestDialog& dialog, bool askCooker, bool askConverter) {
  // The question comes when the values say so; a script that does not answer it right away gets
  // "Keiner" (its buttons: "press Herd", "press FU-Antrieb", "press Keiner").
  ScriptedDialog form("Herd/FU-Antrieb");
  // 99 is also what the "Keiner" button sets, so a script that skips this dialog answers Keiner.
  int answer = 99;
  // Each button exists only when its question is asked. The comma operator stores the answer and
  // returns true, which closes the form.
  if (askCooker) form.button("Herd", [&] { return answer = 100, true; });
  if (askConverter) form.button("FU-Antrieb", [&] { return answer = 200, true; });
  form.button("Keiner", [&] { return answer = 99, true; });
  form.runOwnLines(ui::host());
  dialog.answerQuestion(answer);
  return answer;
}

int ScriptedStation::showSimpleReading(SimpleReadingDialog& d) {
  if (scriptFailed_) return -1;
  ScriptedDialog form(d.title());
  int code = -1;
  form.text("ID-Nr", [&d](const std::string& v) { d.setId(v); });
  form.text("Test", [&d](const std::string& v) { d.testText = v; });
  for (int c = 0; c < 7; ++c)
    form.box(SimpleReadingState::classTexts()[static_cast<size_t>(c)], [&d, c](bool on) {
      if (on) d.chooseClass(c);
    });
  for (int i = 0; i < 6; ++i) form.box(simple::kInspectionItems[i], [&d, i](bool on) { d.setInspection(i, on); });
  form.box("Funktionsprüfung", [&d](bool on) { d.setFunctionTest(on); });
  form.list("L <=", SimpleReadingDialog::lengthEntries(), [&d](int i) { d.chooseLength(i); });
  form.list("A =", SimpleReadingDialog::crossSectionEntries(), [&d](int i) { d.chooseCrossSection(i); });
  form.button(simple::kNewTest, [&] {
    auto c = d.finish(true);
    if (c) code = *c;
    return c.has_value();
  });
  form.button(simple::kEnd, [&] {
    auto c = d.finish(false);
    if (c) code = *c;
    return c.has_value();
  });
  form.button(simple::kCancel, [&] { return code = -1, true; });
  form.button("Test", [&d] {
    d.testInput();
    return false;
  });
  // kSilenceMs counts from the start of the wait, not from the last byte.
  form.onWait([&d] {
    // Reads until a value is taken or the tester stays silent for the link's silence time.
    platform::Clock& clock = platform::clock();
    std::int64_t start = clock.tickMs();
    while (clock.tickMs() - start <= RecordPoller::kSilenceMs) {
      clock.sleepMs(simple::kTimerMs);
      if (d.tick() >= 0) return;
    }
  });
  ScriptedDialog::End end = form.run(ui::host());
  // code stays -1 after "Cancel". A finish button that returns no code keeps the form open.
  if (end == ScriptedDialog::End::Closed) return code;
  if (end == ScriptedDialog::End::UnknownAction) app::session().exitCode = 2;
  scriptFailed_ = true;
  return -1;
}

void ScriptedStation::playSound(const std::string& name) { PlayStationSound(name); }

ScriptedStation& scriptedStation() { return app::program().part<ScriptedStation>(); }

}  // namespace online
