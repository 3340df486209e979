/*
 * Checks what the guided-test dialog does with its state: choosing the tester from received
 * fields, touch-current stages, result sounds, leakage from capacitance, restarting one
 * measurement, and the skip-reasons dialog. Most tests work on the fixture's GuidedTestState.
 * SetUp fills field 27 and starts a new test dated from a zeroed std::tm. Tests that need another
 * starting point build their own GuidedTestState. The headless host records each shown message and
 * gives scripted yes/no answers, so the confirmations can be driven and checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "online/evaluation.h"
#include "online/guided_test_actions.h"
#include "online/skip_reasons.h"
#include "online_test_support.h"

namespace online {
namespace {

class GuidedTestActionsTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    std::tm today{};
    dlg.record.set(27, "A1");
    dlg.startNewTest(today);
    // These three items are ticked after startNewTest, so they are on whatever startNewTest does
    // to them.
    dlg.mainsPe = dlg.functionTest = dlg.inspection = true;
  }
  GuidedTestState dlg;
};

// The tester follows fields 272 and 360. Both set gives Rzth, only 272 gives Rzt, and only 360
// gives Luxator5, which then empties 360 again; field 215 at "0" leaves mainsPe ticked.
TEST_F(GuidedTestActionsTest, TesterButtonsFollowTheReceivedData) {
  dlg.record.set(272, "X");
  dlg.record.set(360, "X");
  dlg.record.set(215, "0");
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(dlg.tester, TesterChoice::Rzth);
  EXPECT_TRUE(dlg.mainsPe);
  dlg.record.clear(360);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(dlg.tester, TesterChoice::Rzt);
  dlg.record.clear(272);
  dlg.record.set(360, "X");
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(dlg.tester, TesterChoice::Luxator5);
  EXPECT_EQ(dlg.record.get(360), "");
}

TEST_F(GuidedTestActionsTest, AnotherMeasurementInStageOneMovesToTheSecondPosition) {
  dlg.touchableParts = true;
  dlg.record.set(3, "0.10 Ohm");
  dlg.record.set(13, "0.100 mA");
  dlg.record.set(19, "1.00 mA");
  // With touchable parts and the Rsl, touch and Idiff values present, the Idiff slot puts the
  // touch current at stage 1.
  OnTesterSlot(dlg, kSlotIdiff);
  ASSERT_EQ(dlg.touchCurrentStage, 1);
  // A further Rsl result then jumps from stage 1 to stage 3, selects the second maximum and flags
  // the data as changed.
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(dlg.touchCurrentStage, 3);
  EXPECT_TRUE(dlg.secondMaxSelected);
  EXPECT_TRUE(dlg.dataChanged);
}

TEST_F(GuidedTestActionsTest, ResultSounds) {
  dlg.record.set(3, "0.10 Ohm");
  dlg.mainsTest = dlg.mainsTestWasOn = false;
  dlg.record.set(7, "5.00 MOhm");
  dlg.record.set(11, "0.50 mA");
  // With the mains test off and all three values in range, the first evaluation completes the
  // test, so end.wav is due.
  ResetResultSound(dlg);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "end.wav");  // the whole test passed just now

  ResetResultSound(dlg);
  // 0.90 Ohm is judged out of range for this record, so false.wav is due instead.
  dlg.record.set(3, "0.90 Ohm");
  dlg.markChanged(kSlotRsl);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "false.wav");

  ResetResultSound(dlg);
  dlg.record.set(3, "0.10 Ohm");
  // With the function test unticked, the same passing value gives only ok.wav; after a reset no
  // sound is pending, shown by the empty name.
  dlg.functionTest = false;
  dlg.markChanged(kSlotRsl);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "ok.wav");
  ResetResultSound(dlg);
  EXPECT_EQ(ResultSoundToPlay(dlg), "");
}

TEST_F(GuidedTestActionsTest, LeakageFromCapacitance) {
  // With the flag false the argument is in nanofarads. For 100 nF, 1/(100e-9*314) ≈ 31847, squared
  // plus 4e6 ≈ 1.0182e9, and the root is ≈ 31910; then 243.8 / 31910 * 1000 ≈ 7.640, inside the
  // 0.01 window around 7.65.
  auto iea = ieaFromCapacitance(100, false);  // 100 nF
  ASSERT_TRUE(iea);
  EXPECT_NEAR(*iea, 243.8 / std::sqrt(std::pow(1 / (100e-9 * 314), 2) + 4e6) * 1000, 1e-9);
  EXPECT_NEAR(*iea, 7.65, 0.01);
  // With the flag true the argument is read in units a thousand times larger, so 0.1 gives the
  // same result as 100 nF.
  EXPECT_NEAR(*ieaFromCapacitance(0.1, true), *iea, 1e-9);
  // Zero, negative values and values above 1e6 give no result.
  EXPECT_FALSE(ieaFromCapacitance(0, false));
  EXPECT_FALSE(ieaFromCapacitance(-1, false));
  EXPECT_FALSE(ieaFromCapacitance(1e6 + 1, false));
}

// "Messung neu starten": which values go with the current measurement.
TEST_F(GuidedTestActionsTest, RestartingAMeasurementClearsOnlyItsGroup) {
  // Each case names a tester and the restarted slot (-1 for none), the value fields expected to be
  // empty afterwards, and whether the touch-current stage and the second-maximum choice are reset.
  struct Case {
    TesterChoice tester;
    int slot;
    std::vector<int> cleared;  // value fields that go
    bool touchCurrentReset;
  };
  const Case cases[] = {
      {TesterChoice::Luxator5, kSlotRsl, {3}, false},
      // The LUXATOR 5 measures the touch current and its substitute together.
      {TesterChoice::Luxator5, kSlotIs, {13, 340}, true},
      {TesterChoice::Rzth, kSlotIs, {13}, true},
      {TesterChoice::Rzth, kSlotIdiff, {19}, true},
      // No current measurement: all go.
      {TesterChoice::Rzt, -1, {3, 7, 11, 13, 19, 340, 261}, true},
  };
  for (const Case& c : cases) {
    // Each case starts fresh: every slot's value field is filled, the Rsl and touch-current holds
    // are set, and the touch current is at stage 3 with the second maximum chosen.
    GuidedTestState s;
    s.tester = c.tester;
    for (int slot : {kSlotRsl, kSlotRiso, kSlotIea, kSlotIs, kSlotIdiff, kSlotIssq, kSlotRisoLt})
      s.record.set(slotInfo(slot).valueField, "1.00");
    s.record.set(kFieldIsSecond, "0.20 mA");
    s.holds.rsl = {0.5, 0.5};
    s.holds.is = {0.3, 0.3};
    s.touchCurrentStage = 3;
    s.secondMaxSelected = true;
    RestartMeasurement(s, c.slot);
    for (int field : {3, 7, 11, 13, 19, 340, 261}) {
      bool gone = std::find(c.cleared.begin(), c.cleared.end(), field) != c.cleared.end();
      EXPECT_EQ(s.record.hasText(field), !gone) << "slot " << c.slot << " field " << field;
    }
    bool rslGone = std::find(c.cleared.begin(), c.cleared.end(), 3) != c.cleared.end();
    // The Rsl hold drops to -1 only in the cases that empty field 3; otherwise it keeps 0.5.
    EXPECT_EQ(s.holds.rsl[0], rslGone ? -1.0 : 0.5) << c.slot;
    EXPECT_EQ(s.touchCurrentStage, c.touchCurrentReset ? -1 : 3) << c.slot;
    EXPECT_EQ(s.secondMaxSelected, !c.touchCurrentReset) << c.slot;
    // The second position of the touch current goes with it.
    EXPECT_EQ(s.record.hasText(kFieldIsSecond), !(c.slot == kSlotIs || c.slot == -1)) << c.slot;
  }
}

// The touch-current line depends on the case. A mains test on a fixed connection with phases index
// 1 gives a differential-current sentence followed by the one-position sentence. Index 0 gives the
// differential sentence alone. A plug, or no mains test, gives only the one-position sentence.
TEST_F(GuidedTestActionsTest, TheReasonsLinesFollowTheCase) {
  struct Case {
    bool mainsTest;
    const char* connection;
    int phases;
    const char* touchLine;
  };
  const std::string onePosition =
      "Messung des Berührungsstromes kann nur in einer Position (L oder N) durchgeführt werden. Grund:";
  const Case cases[] = {
      {true, "Fest", 1, "Messung des Differenzstromes kann nicht durchgeführt werden und\n"},
      {true, "Fest", 0, "Messung des Differenzstromes kann nicht durchgeführt werden. Grund:"},
      {true, "Stecker", 1, ""},
      {false, "Fest", 1, ""},
  };
  for (const Case& c : cases) {
    GuidedTestState s;
    s.mainsTest = c.mainsTest;
    s.record.set(323, c.connection);
    s.phasesIndex = c.phases;
    SkipReasons reasons(s);
    std::string expected = c.touchLine;
    // The expected text is built the same way: an empty line, or one ending in a newline, gets the
    // one-position sentence appended.
    if (expected.empty() || expected.back() == '\n') expected += onePosition;
    EXPECT_EQ(reasons.lineTexts[SkipReasons::kTouchCurrent], expected) << c.connection << c.phases;
    // The insulation cannot be skipped in a test with mains voltage: it is not measured there.
    EXPECT_EQ(reasons.lineShown[SkipReasons::kInsulation], !c.mainsTest);
    // rfind at position 0 checks that completeText begins with the prefix for the case.
    EXPECT_EQ(reasons.completeText.rfind(c.mainsTest ? "Messungen des Differenz-" : "Messungen des Isolations", 0), 0u);
  }
}

TEST_F(GuidedTestActionsTest, TheReasonsAreConfirmedBeforeTheyAreTaken) {
  dlg.mainsTest = false;
  SkipReasons reasons(dlg);
  // The PE reason brings its line and the touch-current line; without the PE line it goes.
  reasons.chooseReason(SkipReasons::kPeReason, true);
  EXPECT_TRUE(reasons.lines[SkipReasons::kPe]);
  EXPECT_TRUE(reasons.lines[SkipReasons::kTouchCurrent]);
  reasons.setLine(SkipReasons::kPe, false);
  EXPECT_FALSE(reasons.chosen[SkipReasons::kPeReason]);

  SkipReasons none(dlg);
  // With no reason chosen, ok() refuses at once, without asking the user anything.
  EXPECT_EQ(none.ok(dlg), SkipReasons::Ok::NeedReason);
  EXPECT_TRUE(host.shown().empty());  // nothing asked

  reasons.chooseReason(0, true);
  reasons.chooseReason(SkipReasons::kPeReason, true);
  reasons.setLine(SkipReasons::kInsulation, true);
  reasons.further = "Wand;\nverkleidet";
  // The scripted "no" declines the confirmation. ok() reports Declined, field 226 stays empty, and
  // the question shown carries the warning sentence.
  host.addAnswer("no");
  EXPECT_EQ(reasons.ok(dlg), SkipReasons::Ok::Declined);
  EXPECT_FALSE(dlg.record.hasText(226));
  EXPECT_NE(host.shown().back().find("Sie verzichten auf eine"), std::string::npos);
  host.addAnswer("yes");
  // With "yes" the choices are written. Field 226 gets the code for the three lines, reason 0 its
  // dashed text in 220, and the PE reason its plain text in 224. The further text goes into 209
  // with ";\n" turned into ", ".
  EXPECT_EQ(reasons.ok(dlg), SkipReasons::Ok::Taken);
  EXPECT_EQ(dlg.record.get(226), "7");  // insulation, touch current, PE
  EXPECT_EQ(dlg.record.get(220), "- Anschluss befindet sich hinter einem Schrank");
  EXPECT_EQ(dlg.record.get(224), ansi(texts::kPeReason));  // without the dash
  EXPECT_EQ(dlg.record.get(209), "Wand, verkleidet");
  EXPECT_TRUE(dlg.hardToReach);

  // "Can be measured completely": nothing is skipped any more.
  SkipReasons again(dlg);
  // A new SkipReasons reads the stored choices back, so reason 0 is chosen again. Marking the
  // appliance as completely measurable then clears all four fields and hardToReach.
  EXPECT_TRUE(again.chosen[0]);
  again.complete = true;
  EXPECT_EQ(again.ok(dlg), SkipReasons::Ok::Taken);
  for (int f : {209, 220, 224, 226}) EXPECT_FALSE(dlg.record.hasText(f)) << f;
  EXPECT_FALSE(dlg.hardToReach);
}

}  // namespace
}  // namespace online
