/*
 * Connects the guided test state, the station run (link, poller, remembered texts) and the view.
 * Every user handler first checks viewMode and busy, then changes the record or flags,
 * re-evaluates through EvaluateTest and refreshes the view. open prepares a new, kept or viewed
 * record, and tick polls the tester on the intervalMs timer. exitButton decides how the dialog
 * closes and whether checkBeforeSave must pass first. Text from the view is UTF-8 and is stored in
 * the record in the ANSI code page. busy blocks re-entry while a message box, sub-dialog or poll
 * runs.
 */
#include "online/guided_test_dialog.h"

#include <ctime>

#include "app/msgbox.h"
#include "app/session.h"
#include "app/settings.h"
#include "online/ams_files.h"
#include "online/evaluation.h"
#include "online/guided_test_actions.h"
#include "online/simulated_records.h"
#include "online/trace.h"
#include "platform/codepage.h"

namespace online {

namespace {

std::tm today() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

std::string tabsAsBlanks(std::string text) {
  for (char& c : text)
    if (c == '\t') c = ' ';
  return text;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::string stationSetting(const char* key) {
  return platform::utf8ToAnsi(app::MyReadProfileStr(app::kSection, key, 256, false));
}

GuidedTestDialog::GuidedTestDialog(GuidedTestState& state, StationRun& run, GuidedTestView& view)
    : dlg_(state), run_(run), view_(view) {
  dlg_.ui = this;
  // Both callbacks capture this, so the destructor clears them before the dialog goes away.
  if (run_.link) {
    dlg_.link = &run_.link->state;
    // The retry question of the port search opens the configuration for another port.
    run_.link->configurationDialog = [this]() -> std::optional<int> {
      StationConfiguration config = currentConfiguration();
      while (view_.editConfiguration(config, dlg_.viewMode))
        if (takeConfiguration(config)) return config.port;
      return std::nullopt;
    };
    run_.link->onPortOpened = [this] {
      dlg_.holds.clearStabiliser();
      dlg_.pluginSeen = false;
    };
  }
  dlg_.inputDataTest = app::session().inputDataTest != 0;
  dlg_.decimalSeparator = app::session().decimalSeparator;
}

GuidedTestDialog::~GuidedTestDialog() {
  dlg_.ui = nullptr;
  if (run_.link) {
    run_.link->configurationDialog = nullptr;
    run_.link->onPortOpened = nullptr;
  }
}

bool GuidedTestDialog::open() {
  dlg_.updateWarningShown = false;
  dlg_.resetMeasurements();
  if (run_.poller) run_.poller->resetReceiveState();
  // A viewed record returns before the poller filter, remembered texts or tester name are touched.
  if (dlg_.viewMode) {
    // A saved record of the history: shown as it is, nothing asked, nothing sent.
    dlg_.busy = false;
    EvaluateTest(dlg_, -1);
    return true;
  }
  if (run_.keepRecord) {
    // The record could not be saved: it is shown again as it was, still to be saved.
    run_.keepRecord = false;
    dlg_.viewMode = false;
    EvaluateTest(dlg_, -1);
    dlg_.dataChanged = true;
    return true;
  }
  // The decoder's address filter and expected serial are reset before each new test.
  if (run_.poller) {
    run_.poller->decoder.addressFilter = "AXX";
    run_.poller->decoder.expectedSerial = -1;
  }
  // The remembered texts of the last test (the command line's on the first test of the run).
  dlg_.record.set(27, run_.firstTest ? run_.startSerial : run_.remembered[0]);
  dlg_.record.set(211, run_.firstTest ? run_.startType : run_.remembered[1]);
  dlg_.record.set(217, run_.firstTest ? run_.startOrder : run_.remembered[2]);
  run_.firstTest = false;

  std::string name = stationSetting("TNAME");
  // Asks until a non-blank name is given; cancelling the prompt makes open return false.
  while (blank(name)) {
    auto typed = view_.askTesterName();
    if (!typed) return false;
    name = platform::utf8ToAnsi(tabsAsBlanks(*typed));
  }
  storeSetting("TNAME", name);
  dlg_.record.set(208, name.substr(0, 99));
  dlg_.record.set(320, stationSetting("MCOMP"));
  dlg_.record.set(321, stationSetting("MSER"));
  dlg_.startNewTest(today());
  EvaluateTest(dlg_, -1);
  // Cleared after the evaluation, so an untouched new test counts as unchanged and a save reports
  // that there is no data.
  dlg_.dataChanged = false;
  return true;
}

int GuidedTestDialog::intervalMs() const {
  if (dlg_.viewMode) return 0;
  // Memory mode of the link polls once a second, live mode every 200 ms, and view mode not at all.
  return run_.link && run_.link->state.memMode ? 1000 : 200;
}

void GuidedTestDialog::evaluate(int slot) {
  EvaluateTest(dlg_, slot);
  view_.refresh();
}

void GuidedTestDialog::changed() {
  dlg_.dataChanged = true;
  evaluate();
  // Settings go to the tester only in connected live mode.
  if (!dlg_.manualMode && !dlg_.viewMode) sendTestSettings(dlg_);
}

int GuidedTestDialog::tick() {
  // -1 means nothing was polled. busy stays set during the poll so the user handlers, which check
  // it, do nothing meanwhile.
  if (dlg_.viewMode || dlg_.busy || dlg_.manualMode || !run_.link || !run_.poller) return -1;
  dlg_.busy = true;
  // The port is opened on the first tick. If that fails, the dialog falls back to manual entry for
  // the rest of the test.
  if (run_.portToOpen) {
    run_.portToOpen = false;
    if (!run_.link->ConnectTester(&dlg_, run_.link->currentPort, true)) {
      // Without a tester the dialog stays usable: the values are typed in.
      Trace("ConnectTester failed - manual entry\r\n");
      dlg_.manualMode = true;
      dlg_.busy = false;
      evaluate();
      return -1;
    }
  }
  // Must run before the poll so the sound compares against the overall result from before it.
  ResetResultSound(dlg_);
  int slot = run_.poller->PollTesterRecord(dlg_, false);
  if (slot >= 0) OnTesterSlot(dlg_, slot);
  dlg_.busy = false;
  playResultSound();
  view_.refresh();
  return slot;
}

void GuidedTestDialog::playResultSound() {
  std::string sound = ResultSoundToPlay(dlg_);
  if (!sound.empty()) view_.playSound(sound);
}

// A defect is any text in fields 240–244, 334–338 or 248.
bool GuidedTestDialog::hasDefect() const {
  for (int f = 240; f <= 244; ++f)
    if (dlg_.record.hasText(f)) return true;
  for (int f = 334; f <= 338; ++f)
    if (dlg_.record.hasText(f)) return true;
  return dlg_.record.hasText(248);
}

bool GuidedTestDialog::checkBeforeSave() {
  const TestRecord& r = dlg_.record;
  // Tester name and company are required, and the tester serial too for plug-in testers; the
  // configuration dialog is opened so they can be entered.
  if (blank(r.get(208)) || blank(r.get(320)) || (dlg_.pluginTester() && blank(r.get(321)))) {
    app::MsgBox(app::kMbError, "%s", station::kInvalidValue);
    configure();
    return false;
  }
  // An unconnected potential equalisation needs a defect entry. If the list is left without one,
  // saving is refused.
  if (dlg_.equalisationNotConnected && !hasDefect()) {
    view_.defectsList(dlg_);
    if (!hasDefect()) return false;
  }
  // invalid holds the control of the first bad field, or 0. A failed, valid record with no defect
  // opens the list once and is evaluated again. If the user still enters nothing, the record saves
  // as long as no field is invalid.
  int invalid = EvaluateTest(dlg_, -1);
  if (!invalid && r.get(159) != "OK" && !hasDefect()) {
    // A failed appliance is saved with what is wrong with it.
    view_.defectsList(dlg_);
    invalid = EvaluateTest(dlg_, -1);
  }
  view_.refresh();
  if (invalid) {
    dlg_.focus = invalid;
    app::MsgBox(app::kMbError, "%s", station::kInvalidValue);
    return false;
  }
  return true;
}

// nullopt keeps the dialog open. Otherwise the button code is returned, with kSaveFirst added when
// the record must be saved first.
std::optional<int> GuidedTestDialog::exitButton(int button) {
  if (dlg_.busy) return std::nullopt;
  TestRecord& r = dlg_.record;
  if (button == kExitSave && !dlg_.dataChanged) {
    app::MsgBox(app::kMbInformation, "%s", station::kNoDataToSave);
    return std::nullopt;
  }
  int code = button;
  bool answered = false;
  if (dlg_.dataChanged && !dlg_.viewMode) {
    // Save and Print ask OK/Cancel. The other buttons ask Yes/No/Cancel, where No closes without
    // saving.
    bool okCancel = button == kExitSave || button == kExitPrint;
    int answer = app::MsgBox((okCancel ? ui::mb::kOkCancel : ui::mb::kYesNoCancel) | ui::mb::kIconQuestion, "%s",
                             station::kChangedQuestion);
    if (answer == ui::IDCANCEL) return std::nullopt;
    answered = true;
    if (answer == ui::IDYES || answer == ui::IDOK) {
      dlg_.busy = true;
      bool ok = checkBeforeSave();
      dlg_.busy = false;
      if (!ok) return std::nullopt;
      code |= kSaveFirst;
    }
  }
  // The tester is told only after the question was answered. A new test on a tester other than the
  // RZTH also gets the second call, and the decoder filter is reset for the next record.
  if (answered && run_.link) {
    if (!dlg_.manualMode) {
      run_.link->SendFinishOrReset(0);
      if (button == kExitNewTest && dlg_.tester != TesterChoice::Rzth) run_.link->SendFinishOrReset(1);
    }
    if (button == kExitNewTest && run_.poller) {
      run_.poller->decoder.addressFilter = "AXX";
      run_.poller->decoder.expectedSerial = -1;
    }
  }
  if (button == kExitHistory) {
    if (blank(r.get(27))) {
      app::MsgBox(app::kMbError, "%s", station::kNeedSerial);
      dlg_.focus = ctl::kSerial;
      return std::nullopt;
    }
    // The history restriction is offered only when an order (field 217) is present.
    run_.restrictHistory = !blank(r.get(217)) && app::MsgBox(app::kMbQuestionYesNo, "%s", station::kHistoryOrderQuestion) == ui::IDYES;
  }
  if (button == kExitPrint) {
    // Printing needs a serial (27) and an order (217). Focus goes to the first one missing.
    int missing = blank(r.get(27)) ? ctl::kSerial : blank(r.get(217)) ? ctl::kOrder : 0;
    if (missing) {
      app::MsgBox(app::kMbError, "%s", station::kInvalidValue);
      dlg_.focus = missing;
      return std::nullopt;
    }
    bool power = false;
    // The power question is asked only if one of these measured power fields holds text.
    for (int f : {86, 87, 280, 281, 283, 284, 286, 287}) power = power || r.hasText(f);
    dlg_.printWithPower = power && app::MsgBox(app::kMbQuestionYesNo, "%s", station::kPrintWithPower) == ui::IDYES;
  }
  // What the next test offers again.
  run_.remembered[0] = r.get(27);
  run_.remembered[1] = r.get(211);
  run_.remembered[2] = r.get(217);
  run_.remembered[3] = r.get(208);
  return code;
}

// Field 0 is the remarks kept outside the record. Serial and order are cut to 20 bytes. A set that
// returns false leaves everything unchanged, with no evaluation.
void GuidedTestDialog::setField(int field, const std::string& utf8Text) {
  if (dlg_.viewMode || dlg_.busy) return;
  std::string text = platform::utf8ToAnsi(utf8Text);
  if (field == 27 || field == 217) text = text.substr(0, 20);
  if (field == 0) {
    dlg_.remarks = text;
  } else if (!dlg_.record.set(field, text)) {
    return;
  }
  changed();
}

void GuidedTestDialog::setValue(int slot, const std::string& utf8Text) {
  if (dlg_.viewMode || dlg_.busy || slot < 0 || slot >= kSlotCount) return;
  // Typing a value switches to manual entry after confirmation. The radio address and the held
  // stores are dropped.
  if (!dlg_.manualMode) {
    if (app::MsgBox(app::kMbQuestionYesNo, "%s", station::kAskManualOn) != ui::IDYES) return;
    dlg_.manualMode = true;
    dlg_.radioAddress.clear();
    dlg_.holds.clearStores();
  }
  dlg_.currentSlot = slot;
  std::string text = platform::utf8ToAnsi(utf8Text);
  const SlotInfo& info = slotInfo(slot);
  // Leading blanks are removed and the slot's unit is appended if missing, so "  2.5" becomes "2.5
  // " plus the unit. Empty input clears the value.
  size_t b = text.find_first_not_of(' ');
  text = b == std::string::npos ? std::string() : text.substr(b);
  if (!text.empty() && text.find(info.unit) == std::string::npos) text += std::string(" ") + info.unit;
  dlg_.record.set(info.valueField, text);
  dlg_.markChanged(slot);
  // Field 210 holds "1" while values are typed in; answerQuestion and questionTick test it.
  record210();
  evaluate(slot);
}

void GuidedTestDialog::record210() { dlg_.record.set(210, dlg_.manualMode ? "1" : ""); }

void GuidedTestDialog::setManualMode(bool on) {
  if (dlg_.viewMode || dlg_.busy || on == dlg_.manualMode) return;
  int answer = app::MsgBox(app::kMbQuestionYesNo, "%s", on ? station::kAskManualOn : station::kAskManualOff);
  if (answer != ui::IDYES) return;
  // Leaving manual mode empties the tester port first, so stale data is not read as new values.
  if (!on && run_.link) run_.link->PurgeTesterPort(0);
  dlg_.manualMode = on;
  // Both directions drop every measured value and the listed result fields. The cooker, converter,
  // halving, defect and hard-to-reach questions are also re-armed.
  for (int s = 0; s < kSlotCount; ++s) dlg_.record.clear(slotInfo(s).valueField);
  for (int f : {218, 274, 275, 332, 351, 352, 353, 293, 294, 343}) dlg_.record.clear(f);
  for (auto& t : dlg_.liveText) t.clear();
  dlg_.askCooker = dlg_.askConverter = true;
  dlg_.halvingArmed = dlg_.defectOfferArmed = dlg_.hardToReachArmed = true;
  record210();
  dlg_.dataChanged = true;
  evaluate();
}

void GuidedTestDialog::chooseTester(TesterChoice tester) {
  if (dlg_.viewMode || dlg_.busy || tester == dlg_.tester) return;
  dlg_.tester = tester;
  // The touch currents of one tester do not carry over to another. LUXATOR 5 starts with phase
  // choice 1, the others with 0, and the connection choice goes back to 0.
  for (int s : {kSlotIs, kSlotIssq, kSlotIdiff}) {
    dlg_.record.clear(slotInfo(s).valueField);
    dlg_.liveText[static_cast<size_t>(s)].clear();
  }
  dlg_.selectPhases(tester == TesterChoice::Luxator5 ? 1 : 0);
  dlg_.selectConnection(0);
  dlg_.dataChanged = true;
  evaluate();
}

void GuidedTestDialog::chooseClass(int index) {
  if (dlg_.viewMode || dlg_.busy) return;
  // Index 0 is class I, 1 is class II, and 2 is class II with the Funktionserde flag.
  dlg_.classII = index >= 1;
  dlg_.funktionserde = index == 2;
  changed();
}

void GuidedTestDialog::setBox(bool GuidedTestState::*box, bool on) {
  // The member pointer lets one handler serve every check box. Setting the value it already has
  // does nothing.
  if (dlg_.viewMode || dlg_.busy || dlg_.*box == on) return;
  dlg_.*box = on;
  changed();
}

void GuidedTestDialog::chooseList(void (GuidedTestState::*select)(int), int index) {
  if (dlg_.viewMode || dlg_.busy) return;
  (dlg_.*select)(index);
  changed();
}

StationConfiguration GuidedTestDialog::currentConfiguration() const {
  StationConfiguration c;
  c.company = platform::ansiToUtf8(dlg_.record.get(320));
  c.testerName = platform::ansiToUtf8(dlg_.record.get(208));
  c.testerSerial = platform::ansiToUtf8(dlg_.record.get(321));
  int port = run_.link ? run_.link->currentPort : 1;
  // A port outside 0–9 is offered as 1.
  c.port = port >= 0 && port <= 9 ? port : 1;
  return c;
}

bool GuidedTestDialog::takeConfiguration(const StationConfiguration& config) {
  if (dlg_.viewMode) return true;
  if (blank(config.testerName)) {
    app::MsgBox(app::kMbError, "%s", station::kInvalidValue);
    return false;
  }
  if (run_.link) {
    // Clearing these makes the next connect search for the tester again.
    run_.link->state.linkGivenUp = false;
    run_.link->state.testerKind = kTesterUnknown;
    run_.link->currentPort = config.port;
    app::settings().comPortIndex = config.port;
  }
  // Stored lengths are capped at 99 (name), 250 (company) and 20 (serial) bytes.
  std::string name = platform::utf8ToAnsi(tabsAsBlanks(config.testerName)).substr(0, 99);
  std::string company = platform::utf8ToAnsi(config.company).substr(0, 250);
  std::string serial = platform::utf8ToAnsi(config.testerSerial).substr(0, 20);
  storeSetting("TNAME", name);
  storeSetting("MCOMP", company);
  storeSetting("MSER", serial);
  dlg_.record.set(208, name);
  dlg_.record.set(320, company);
  dlg_.record.set(321, serial);
  return true;
}

void GuidedTestDialog::configure() {
  if (dlg_.busy) return;
  dlg_.busy = true;
  // The port stays closed while the configuration is edited, and the tester is connected again
  // afterwards.
  if (run_.link) run_.link->CloseTesterPort();
  StationConfiguration config = currentConfiguration();
  while (view_.editConfiguration(config, dlg_.viewMode) && !takeConfiguration(config)) {
  }
  dlg_.busy = false;
  if (run_.link && !dlg_.viewMode) run_.link->ConnectTester(&dlg_, run_.link->currentPort, true);
  evaluate();
}

void GuidedTestDialog::restartMeasurement() {
  if (dlg_.viewMode || dlg_.busy) return;
  // Only a measurement that the tester or the user gave can start again.
  if (!dlg_.dataChanged || dlg_.currentSlot == -2) return;
  dlg_.busy = true;
  bool yes = app::MsgBox(app::kMbQuestionYesNo, "%s", kRestartQuestion) == ui::IDYES;
  dlg_.busy = false;
  if (!yes) return;
  RestartMeasurement(dlg_, dlg_.currentSlot);
  // Twice: the first evaluation may show rows that the second then judges.
  EvaluateTest(dlg_, kEvaluateQuietly);
  EvaluateTest(dlg_, kEvaluateQuietly);
  view_.refresh();
}

void GuidedTestDialog::hardToReachBox() {
  if (dlg_.busy) return;
  const bool before = dlg_.hardToReach;
  // Bit 4 of field 226 is compared before and after the reasons dialog. A change in it, or in the
  // RZTH connection, is sent to the tester.
  const int peBefore = static_cast<int>(dlg_.record.number(226).value_or(0)) & 4;
  dlg_.busy = true;
  view_.reasonsDialog(dlg_);
  dlg_.busy = false;
  if (dlg_.viewMode) return;
  dlg_.dataChanged = true;
  const bool rzth = dlg_.tester == TesterChoice::Rzth;
  const bool boxChanged = dlg_.hardToReach != before;
  // The RZTH is told a hard-to-reach connection through its connection setting.
  if (rzth && boxChanged) dlg_.selectConnection(dlg_.hardToReach ? 3 : 0);
  const bool peChanged = (static_cast<int>(dlg_.record.number(226).value_or(0)) & 4) != peBefore;
  evaluate();
  if (!dlg_.manualMode && ((rzth && boxChanged) || peChanged)) sendTestSettings(dlg_);
}

void GuidedTestDialog::memButton() {
  if (dlg_.viewMode || dlg_.busy || dlg_.tester != TesterChoice::Rzth) return;
  bool memMode = run_.link && run_.link->state.memMode;
  dlg_.busy = true;
  bool yes = app::MsgBox(app::kMbQuestionYesNo, "%s", memMode ? station::kAskManualOff : station::kAskMemory) == ui::IDYES;
  dlg_.busy = false;
  if (!yes) return;
  if (run_.link) run_.link->SetRzthTransfer(0);
  // Mirrors the link's memory mode after the transfer switch. Connection index 3 (hard to reach)
  // starts the plug-in test differently.
  dlg_.memButton = run_.link && run_.link->state.memMode;
  dlg_.startPluginTest(dlg_.connectionIndex < 3);
  dlg_.lastMeasurementType = -1;
  dlg_.dataChanged = true;
  evaluate();
}

void GuidedTestDialog::importAmsOrder() {
  if (dlg_.viewMode || dlg_.busy) return;
  if (!ReadAmsCurrentOrder(dlg_, amsFolder(run_.dataFolder))) return;
  dlg_.dataChanged = true;
  evaluate();
}

int GuidedTestDialog::cookerConverterQuestion(GuidedTestState&, bool askCooker, bool askConverter) {
  // 50 marks the question as open. While the view waits, answerQuestion or a poll can set a value
  // of 99 or more, which replaces the view's answer.
  dlg_.questionState = 50;
  int answer = view_.cookerConverterQuestion(*this, askCooker, askConverter);
  return dlg_.questionState >= 99 ? dlg_.questionState : answer;
}

void GuidedTestDialog::answerQuestion(int answer) {
  dlg_.questionState = answer;
  // Answers go to the tester only when values are not typed in (field 210 empty).
  if (!dlg_.record.hasText(210) && run_.link) run_.link->SendQuestionAnswers(answer);
}

int GuidedTestDialog::questionTick() {
  if (dlg_.record.hasText(210) || !run_.link || !run_.poller) return dlg_.questionState;
  run_.poller->PollTesterRecord(dlg_, true);
  return dlg_.questionState;
}

void GuidedTestDialog::testInput(const std::string& text) {
  if (!dlg_.inputDataTest) return;
  // "~1" to "~3" play false.wav, ok.wav or end.wav. Other text is converted by testInputBytes and
  // written to the port as it is.
  if (text.size() >= 2 && text[0] == '~') {
    static const char* kSounds[] = {"false.wav", "ok.wav", "end.wav"};
    if (text[1] >= '1' && text[1] <= '3') view_.playSound(kSounds[text[1] - '1']);
    return;
  }
  auto bytes = testInputBytes(text);
  if (bytes && run_.link) run_.link->ComWR(reinterpret_cast<const std::uint8_t*>(bytes->data()), static_cast<int>(bytes->size()));
}

void GuidedTestDialog::storeSetting(const std::string& key, const std::string& value) {
  app::MyWriteProfile(app::kSection, key, platform::ansiToUtf8(value));
}

void GuidedTestDialog::sendTestSettings(GuidedTestState& s) {
  if (run_.link && !s.viewMode) run_.link->SendTestSettings(s);
}

void GuidedTestDialog::purgeReceive() {
  if (run_.link) run_.link->PurgeTesterPort(0);
}

}  // namespace online
