/*
 * Unit tests for EvaluateTest, which judges a guided test in one GuidedTestState: it fills limit
 * fields, OK/F results, remarks and captions, clears values measured in the wrong order, and asks
 * questions through the fake host or the UI. A recording UI counts each callback so the tests can
 * check which dialogs and settings the evaluation triggered. The fixture starts each test from one
 * fixed date with a serial number already set, and switches on mains PE, function test and
 * inspection before every case.
 */
#include <gtest/gtest.h>

#include "online/evaluation.h"
#include "online_test_support.h"

namespace online {
namespace {

// Counts each UI callback instead of showing anything. The cooker/converter question returns
// `answer`, so a test picks the user's reply before evaluating.
class RecordingUi : public GuidedTestUi {
 public:
  int questions = 0;
  bool cookerAsked = false, converterAsked = false;
  // Returned by every cooker/converter question. The later test sets 100 to answer "cooker"; with
  // this default the cooker and converter flags stay false.
  int answer = 99;
  int reasons = 0, defects = 0, settingsSent = 0, purges = 0;
  // Key/value pairs passed to storeSetting, in call order.
  std::vector<std::pair<std::string, std::string>> stored;
  int cookerConverterQuestion(GuidedTestState&, bool cooker, bool converter) override {
    ++questions;
    cookerAsked = cooker;
    converterAsked = converter;
    return answer;
  }
  void reasonsDialog(GuidedTestState&) override { ++reasons; }
  void defectsList(GuidedTestState&) override { ++defects; }
  void sendTestSettings(GuidedTestState&) override { ++settingsSent; }
  void purgeReceive() override { ++purges; }
  void storeSetting(const std::string& k, const std::string& v) override { stored.emplace_back(k, v); }
};

class EvaluationTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    std::tm today{};
    today.tm_mday = 27, today.tm_mon = 2, today.tm_year = 120;
    // Field 27 is the serial number that the identifier test validates. Filling it keeps tests
    // that are not about identifiers from failing with ctl::kSerial.
    dlg.record.set(27, "A1");
    dlg.record.set(208, "Muster");
    dlg.startNewTest(today);
    // The UI is attached only after startNewTest, so the evaluations below report to this
    // recorder.
    dlg.ui = &ui;
    dlg.mainsPe = true;
    dlg.functionTest = true;
    dlg.inspection = true;
  }
  // A slot of -1 evaluates without naming a measured slot; the marker test passes a slot to see
  // per-slot effects.
  int evaluate(int slot = -1) { return EvaluateTest(dlg, slot); }
  // A test without mains voltage from its start (switching it off later asks a question).
  void withoutMainsTest() { dlg.mainsTest = dlg.mainsTestWasOn = false; }
  const std::string& field(int f) { return dlg.record.get(f); }
  void set(int f, const std::string& v) { dlg.record.set(f, v); }

  GuidedTestState dlg;
  RecordingUi ui;
};

TEST_F(EvaluationTest, PeConductorLimitFollowsLengthAndCrossSection) {
  struct Case {
    int lengthIndex;
    int crossSection;
    const char* limit;
  } cases[] = {{0, 2, "max 0.300 Ohm"}, {1, 2, "max 0.417 Ohm"}, {6, 0, "max 1.000 Ohm"}, {6, 7, "max 0.296 Ohm"}};
  for (const auto& c : cases) {
    dlg.selectPeLength(c.lengthIndex);
    dlg.selectCrossSection(c.crossSection);
    evaluate();
    EXPECT_EQ(field(4), c.limit) << c.lengthIndex << "/" << c.crossSection;
  }
  // A free length in field 201 that the evaluation rejects, so it returns ctl::kPeLength as the
  // control to fix.
  dlg.record.set(201, "0.5 m");
  EXPECT_EQ(evaluate(), ctl::kPeLength);
  dlg.classII = true;
  evaluate();
  EXPECT_EQ(field(201), "");
  EXPECT_EQ(field(4), "");  // class II without Funktionserde has no PE conductor
}

// Heating power sets the substitute leakage limit in field 12 without mains voltage and the
// differential limit in field 20 with it. A cooker caps the limit at 10 mA.
TEST_F(EvaluationTest, HeatingPowerSetsTheLeakageLimits) {
  withoutMainsTest();
  dlg.selectHeating(14);  // 17.5 kW
  evaluate();
  EXPECT_EQ(field(12), "max 17.5 mA");
  dlg.cooker = true;
  evaluate();
  EXPECT_EQ(field(12), "max 10.0 mA");

  dlg.cooker = false;
  dlg.mainsTest = true;
  dlg.selectHeating(22);  // 50 kW
  evaluate();
  EXPECT_EQ(field(20), "max 50.0 mA");
  EXPECT_EQ(field(12), "");  // no substitute leakage current with mains voltage

  // 60 kW is above the highest selectable power: the evaluation returns ctl::kHeating and writes
  // back the 50 kW maximum.
  dlg.record.set(203, "60.0 kW");
  EXPECT_EQ(evaluate(), ctl::kHeating);
  EXPECT_EQ(field(203), "50.0 kW");
}

TEST_F(EvaluationTest, RztClassTwoInsulationPassIsJudgedAsTwoMegohm) {
  dlg.tester = TesterChoice::Rzt;
  dlg.classII = true;
  set(7, ">2");
  evaluate();
  EXPECT_EQ(field(8), "min 2 MOhm");
  EXPECT_EQ(field(153), "OK");
  EXPECT_EQ(field(312), "");  // judged without the measuring error
}

TEST_F(EvaluationTest, FailingLeakageIsHalvedOnRequestOnce) {
  withoutMainsTest();
  set(3, "0.10 Ohm");
  set(7, "5.00 MOhm");
  set(11, "4.00 mA");
  // Queues a "yes" for the host's next question, the offer to halve the failing 4.00 mA leakage
  // current.
  host.addAnswer("yes");
  evaluate();
  ASSERT_FALSE(host.shown().empty());
  EXPECT_EQ(host.shown().front(), texts::kHalvingQuestion);
  EXPECT_EQ(field(11), "2.00 mA");
  // Field 218 marks that the halving was done; the caption and field 232 record it for the report.
  EXPECT_EQ(field(218), "1");
  EXPECT_EQ(field(154), "OK");
  EXPECT_EQ(dlg.text(ctl::kIeaCaption), "Ersatzableitstrom (halbiert)");
  EXPECT_EQ(field(232), "Ersatzableitstrom halbiert.");
  set(11, "4.00 mA");
  set(218, "");
  size_t shown = host.shown().size();
  evaluate();
  EXPECT_EQ(host.shown().size(), shown);  // asked once per test
}

TEST_F(EvaluationTest, MeasurementWithoutLimitLosesItsValue) {
  dlg.mainsTest = true;
  set(11, "1.00 mA");
  evaluate();
  EXPECT_EQ(field(12), "");
  EXPECT_EQ(field(11), "");
  EXPECT_FALSE(dlg.visible(ctl::kRow + kSlotIea));
}

TEST_F(EvaluationTest, MissingSecondPositionFailsTheTouchCurrent) {
  // Touchable parts call for a touch current check at a second position. Until that position is
  // measured, fields 155 and 157 fail and the second-max button is offered.
  dlg.touchableParts = true;
  set(3, "0.10 Ohm");
  set(13, "0.100 mA");
  set(19, "1.00 mA");
  evaluate();
  EXPECT_EQ(field(155), "F");
  EXPECT_EQ(field(157), "F");
  EXPECT_EQ(dlg.touchCurrentStage, 1);
  EXPECT_TRUE(dlg.visible(ctl::kSecondMaxButton));
  EXPECT_TRUE(dlg.enabled(ctl::kSecondMaxButton));

  // The user switches to the second position.
  dlg.secondMaxSelected = true;
  evaluate();
  EXPECT_EQ(dlg.touchCurrentStage, 3);
  ASSERT_FALSE(host.shown().empty());
  EXPECT_EQ(host.shown().back(), texts::kOtherPosition);
  EXPECT_EQ(ui.purges, 1);
  EXPECT_EQ(dlg.focus, ctl::kSecondColumn + kSlotIs);
  set(293, "0.200 mA");
  set(294, "0.50 mA");
  evaluate();
  EXPECT_EQ(field(155), "OK");
  EXPECT_EQ(field(157), "OK");
}

TEST_F(EvaluationTest, CookerWithTooHighDifferentialCurrentFails) {
  dlg.cooker = true;
  // 12 mA is over the 10 mA cooker limit, even at 7 kW heating power. It fails the differential
  // current, the overall result in 159 and sets 279.
  dlg.selectPhases(0);   // three phases: one position only
  dlg.selectHeating(5);  // 7 kW
  set(3, "0.10 Ohm");
  set(19, "12.00 mA");
  evaluate();
  EXPECT_EQ(field(20), "max 10.0 mA");
  EXPECT_EQ(field(157), "F");
  EXPECT_EQ(field(245), ansi("Der Ableitstrom für Herde, Backöfen und Kochmulden liegt über den Grenzwert über 10 mA. "
                             "Es bestehen erhebliche sicherheitstechische Mängel! Es besteht Gefahr vor elektrischem "
                             "Schlag!"));
  EXPECT_EQ(field(246), "");
  EXPECT_EQ(field(279), "X");
  EXPECT_EQ(field(159), "F");
  // The failure text is copied into the remarks, and the remarks begin with the statement that the
  // appliance does not comply.
  EXPECT_NE(dlg.remarks.find(field(245)), std::string::npos);
  EXPECT_EQ(dlg.remarks.rfind(ansi("Das Gerät, bzw. die Anlage entspricht nicht den ein"), 0), 0u);

  set(19, "8.00 mA");  // within the limit: the cooker text explains the higher limit
  evaluate();
  EXPECT_EQ(field(157), "OK");
  EXPECT_EQ(field(159), "OK");
  EXPECT_EQ(field(245).substr(0, 19), ansi("Dieser Prüfling geh"));
  EXPECT_FALSE(field(246).empty());
  EXPECT_EQ(field(247), "");
}

TEST_F(EvaluationTest, IdentifiersWithUnsafeCharactersAreInvalid) {
  struct Case {
    const char* serial;
    const char* order;
    const char* cleanSerial;
    int result;
  } cases[] = {{" A/B 1 ", "", "A_B_1", ctl::kSerial}, {"", "", "", ctl::kSerial},
               {"A1", "7:1", "A1", ctl::kOrder},     {"A1", " 77 ", "A1", 0}};
  for (const auto& c : cases) {
    set(27, c.serial);
    set(217, c.order);
    set(3, "0.10 Ohm");
    EXPECT_EQ(evaluate(), c.result) << c.serial;
    EXPECT_EQ(field(27), c.cleanSerial);
  }
  // Only the last case is checked here: the order number is stored trimmed.
  EXPECT_EQ(field(217), "77");
}

TEST_F(EvaluationTest, PowerFromCurrentAndVoltage) {
  struct Case {
    const char* current;
    const char* voltage;
    const char* power;
  } cases[] = {{"2.00 A", "230 V", "460.00 VA"},  {"10.5 A", "230 V", "2415.0 VA"},
               {"100 A", "400 V", "40000 VA"},    {"0 A", "230 V", ""},
               {"1.234 A", "1 V", "1.23 VA"},     {"", "230 V", ""}};
  for (const auto& c : cases) {
    set(86, c.current);
    set(87, c.voltage);
    evaluate();
    EXPECT_EQ(field(112), c.power) << c.current;
  }
}

TEST_F(EvaluationTest, PassingTestGivesOkAndItsRemarks) {
  withoutMainsTest();
  set(3, "0.10 Ohm");
  set(7, "5.00 MOhm");
  set(11, "0.50 mA");
  evaluate();
  EXPECT_EQ(field(151), "OK");
  EXPECT_EQ(field(153), "OK");
  EXPECT_EQ(field(154), "OK");
  EXPECT_EQ(field(159), "OK");
  EXPECT_EQ(field(260), "OK");
  EXPECT_EQ(field(259), "OK");
  EXPECT_EQ(dlg.text(ctl::kVerdict), "Prüfung bestanden");
  // 0.10 Ohm measured becomes 0.16 Ohm, so 0.06 Ohm is added here.
  EXPECT_EQ(field(311), "0.16 Ohm");  // the measuring error is added in a guided test
  EXPECT_EQ(dlg.remarks,
            ansi("Gesamtschutzleiterlänge: bis 5 m.\r\nSchutzleiterquerschnitt: 1,5 qmm.\r\n"
                 "Gesamtanschlussleistung: 0 kW."));

  // Without the function test, fields 150 and 159 fail. Field 290 stays empty on this first
  // failing evaluation.
  dlg.functionTest = false;
  evaluate();
  EXPECT_EQ(field(150), "F");
  EXPECT_EQ(field(159), "F");
  EXPECT_EQ(field(290), "");
  evaluate();
  EXPECT_EQ(field(290), "X");  // the previous result had failed
}

TEST_F(EvaluationTest, SwitchingOffTheMainsTestAsksForTheIncompleteInsulationTest) {
  set(3, "0.10 Ohm");
  evaluate();
  dlg.mainsTest = false;
  // Turning the mains test off mid-test asks a question; answering "no" records in field 351 that
  // not all tests were done, and the verdict becomes a partial pass.
  host.addAnswer("no");
  evaluate();
  EXPECT_EQ(host.shown().back(), texts::kMainsTestOffQuestion);
  EXPECT_EQ(field(351).substr(0, 20), ansi("Es wurden nicht alle"));
  EXPECT_EQ(dlg.text(ctl::kVerdict), "Teilprüfung bestanden");
  EXPECT_EQ(field(327), "X");
  // Switching it back on clears the note and sets field 271 instead.
  dlg.mainsTest = true;
  evaluate();
  EXPECT_EQ(field(351), "");
  EXPECT_EQ(field(271), "X");
}

TEST_F(EvaluationTest, OrderRulesClearValuesMeasuredTooEarly) {
  withoutMainsTest();
  set(3, "0.10 Ohm");
  set(11, "1.00 mA");  // no RISO yet
  evaluate();
  EXPECT_EQ(host.shown().back(), texts::kRisoFirst);
  EXPECT_EQ(field(11), "");
  EXPECT_EQ(field(154), "-");

  set(7, "0.10 MOhm");  // a failed RISO forbids the leakage measurement
  set(11, "1.00 mA");
  evaluate();
  EXPECT_EQ(host.shown().back(), texts::kRisoFailedFirst);
  EXPECT_EQ(field(11), "");

  dlg.mainsTest = true;
  dlg.touchableParts = true;
  set(3, "");
  set(13, "0.100 mA");
  evaluate();
  EXPECT_EQ(host.shown().back(), texts::kRslFirst);
  EXPECT_EQ(field(13), "");
  EXPECT_EQ(field(155), "F");
  EXPECT_EQ(field(151), "F");

  size_t shown = host.shown().size();
  set(13, "0.100 mA");
  // Quiet evaluation still applies the order rule but shows nothing.
  EvaluateTest(dlg, kEvaluateQuietly);
  EXPECT_EQ(host.shown().size(), shown);
  EXPECT_EQ(field(13), "");
}

TEST_F(EvaluationTest, CookerQuestionIsAskedOnceWhenLeakageExceedsItsLimit) {
  withoutMainsTest();
  // With halving disarmed, the failing leakage leads to the cooker/converter question instead of
  // the halving question.
  dlg.halvingArmed = false;
  set(3, "0.10 Ohm");
  set(7, "5.00 MOhm");
  set(11, "4.00 mA");
  evaluate();
  EXPECT_EQ(ui.questions, 1);
  EXPECT_TRUE(ui.cookerAsked);
  EXPECT_TRUE(ui.converterAsked);
  EXPECT_FALSE(dlg.cooker);
  EXPECT_FALSE(dlg.converter);
  evaluate();
  // The question is not repeated after the default answer.
  EXPECT_EQ(ui.questions, 1);

  // Answered "cooker": evaluated again with the cooker limits, and the tester is told.
  EvaluationTest::SetUp();
  withoutMainsTest();
  dlg.halvingArmed = false;
  set(3, "0.10 Ohm");
  set(7, "5.00 MOhm");
  set(11, "4.00 mA");
  ui.answer = 100;
  evaluate();
  EXPECT_TRUE(dlg.cooker);
  // As a cooker the insulation limit becomes 0.5 MOhm, and the new settings are sent to the
  // tester.
  EXPECT_EQ(field(8), "min 0.5 MOhm");
  EXPECT_EQ(ui.settingsSent, 1);
}

TEST_F(EvaluationTest, RzthLimitsAndConnection) {
  LinkState link;
  link.cache[kCacheInspection] = 4;  // the RZTH reports the PE as reachable
  dlg.link = &link;
  dlg.tester = TesterChoice::Rzth;
  dlg.selectConnection(3);  // "Schwer erreichbar"
  evaluate();
  // Connection 3 with the reported PE puts the appliance in connection class 2. The reasons dialog
  // opens because no reason is stored.
  EXPECT_EQ(connectionClass(dlg), 2);
  EXPECT_EQ(ui.reasons, 1);  // hard to reach and no reason given yet
  EXPECT_EQ(ui.settingsSent, 1);
  EXPECT_EQ(field(4), "max 1.0 Ohm");
  EXPECT_EQ(field(8), "");  // no insulation measurement chosen
  // Without a chosen insulation measurement, field 363 states that it cannot be done. The verdict
  // is a partial pass.
  EXPECT_EQ(field(363), "Messung des Isolationswiderstand kann nicht durchgeführt werden");
  EXPECT_EQ(dlg.text(ctl::kVerdict), "Teilprüfung bestanden");
  EXPECT_EQ(field(327), "X");
  EXPECT_EQ(field(250), "");

  // Not reachable: the PE reason is given first and the PE resistance cannot be measured.
  link.cache[kCacheInspection] = 0;
  evaluate();
  EXPECT_EQ(field(226), "4");
  EXPECT_EQ(field(224), ansi(texts::kPeReason));
  EXPECT_TRUE(dlg.hardToReach);
  EXPECT_EQ(field(4), "");
  EXPECT_EQ(field(250), "X");
  EXPECT_NE(dlg.remarks.find(ansi("- Schutzleiteranschluss und auch")), std::string::npos);

  dlg.selectConnection(0);
  dlg.isoMeasurement = true;
  evaluate();
  EXPECT_EQ(field(8), "min 1.0 MOhm");
  EXPECT_EQ(field(226), "");  // a plug again: the skip entries go
  EXPECT_FALSE(dlg.hardToReach);
}

TEST_F(EvaluationTest, TesterIdentificationFollowsTheTester) {
  set(321, "S-100");
  evaluate();
  EXPECT_EQ(field(274), "S-100");
  EXPECT_EQ(dlg.text(ctl::kAddressCaption), "LX5-Ser.");

  dlg.tester = TesterChoice::Rzt;
  set(275, "73Q40112/34");
  dlg.radioAddress = "07";
  evaluate();
  EXPECT_EQ(field(321), "73Q40112/34");
  ASSERT_EQ(ui.stored.size(), 1u);
  EXPECT_EQ(ui.stored[0], std::make_pair(std::string("MSER"), std::string("73Q40112/34")));
  EXPECT_EQ(field(274), "07");
  EXPECT_EQ(dlg.text(ctl::kAddressCaption), "LX5-Adr.");
  EXPECT_TRUE(dlg.mainsTest);
  EXPECT_FALSE(dlg.enabled(ctl::kMainsTestBox));

  dlg.manualMode = true;
  set(275, "");
  set(321, "");
  // In manual mode a test without any tester serial returns ctl::kPluginSerial.
  EXPECT_EQ(evaluate(), ctl::kPluginSerial);
}

TEST_F(EvaluationTest, ViewModeAsksNothing) {
  // View mode neither asks nor clears: the too-high leakage stays in field 11 and is simply judged
  // F.
  dlg.viewMode = true;
  withoutMainsTest();
  set(3, "0.10 Ohm");
  set(11, "4.00 mA");
  evaluate();
  EXPECT_TRUE(host.shown().empty());
  EXPECT_EQ(ui.questions, 0);
  EXPECT_EQ(field(11), "4.00 mA");
  EXPECT_EQ(field(154), "F");
}

TEST_F(EvaluationTest, MarkerAlternatesAndBeepsFollowTheJudgement) {
  set(3, "0.10 Ohm");
  // Each evaluation of the same slot changes its marker text, and other slots keep theirs empty.
  evaluate(kSlotRsl);
  std::string first = dlg.text(ctl::kMarkerColumn + kSlotRsl);
  evaluate(kSlotRsl);
  EXPECT_NE(dlg.text(ctl::kMarkerColumn + kSlotRsl), first);
  EXPECT_EQ(dlg.text(ctl::kMarkerColumn + kSlotRiso), "");
  // beepSeries is 1 after the passing 0.10 Ohm and -2 after the 0.90 Ohm that fails.
  EXPECT_EQ(dlg.beepSeries, 1);
  set(3, "0.90 Ohm");
  evaluate(kSlotRsl);
  EXPECT_EQ(dlg.beepSeries, -2);
}

}  // namespace
}  // namespace online
