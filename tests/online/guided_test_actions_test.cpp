#include <gtest/gtest.h>

#include <cmath>

#include "online/guided_test_actions.h"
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
    dlg.mainsPe = dlg.functionTest = dlg.inspection = true;
  }
  GuidedTestState dlg;
};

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
  OnTesterSlot(dlg, kSlotIdiff);
  ASSERT_EQ(dlg.touchCurrentStage, 1);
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
  ResetResultSound(dlg);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "end.wav");  // the whole test passed just now

  ResetResultSound(dlg);
  dlg.record.set(3, "0.90 Ohm");
  dlg.markChanged(kSlotRsl);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "false.wav");

  ResetResultSound(dlg);
  dlg.record.set(3, "0.10 Ohm");
  dlg.functionTest = false;
  dlg.markChanged(kSlotRsl);
  OnTesterSlot(dlg, kSlotRsl);
  EXPECT_EQ(ResultSoundToPlay(dlg), "ok.wav");
  ResetResultSound(dlg);
  EXPECT_EQ(ResultSoundToPlay(dlg), "");
}

TEST_F(GuidedTestActionsTest, LeakageFromCapacitance) {
  auto iea = ieaFromCapacitance(100, false);  // 100 nF
  ASSERT_TRUE(iea);
  EXPECT_NEAR(*iea, 243.8 / std::sqrt(std::pow(1 / (100e-9 * 314), 2) + 4e6) * 1000, 1e-9);
  EXPECT_NEAR(*iea, 7.65, 0.01);
  EXPECT_NEAR(*ieaFromCapacitance(0.1, true), *iea, 1e-9);
  EXPECT_FALSE(ieaFromCapacitance(0, false));
  EXPECT_FALSE(ieaFromCapacitance(-1, false));
  EXPECT_FALSE(ieaFromCapacitance(1e6 + 1, false));
}

}  // namespace
}  // namespace online
