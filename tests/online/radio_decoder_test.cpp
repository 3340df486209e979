/*
 * Feeds single radio text lines through AnalyzeRadioLine and checks the slot it returns and the
 * text it leaves in the guided test record. In a line such as "A07012300", the second and third
 * characters are the address, the fourth to seventh are the value digits, and the eighth picks the
 * slot, unit and decimals. SetUp marks every slot as settled long ago, so most tests see the
 * holding rules only. The last test zeroes the arrivals and steps the shared clock to reach the
 * settling rules.
 */
#include <gtest/gtest.h>

#include "online/decoders.h"
#include "online_test_support.h"

namespace online {
namespace {

class RadioDecoderTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    dlg.holds.firstArrival = {1, 1, 1, 1};  // settled long ago
    dlg.maxBox = false;
  }
  // Returns the slot the line was applied to, or -1 when the decoder did not take it.
  int apply(const std::string& record) { return AnalyzeRadioLine(decoder, dlg, record); }

  DecoderState decoder;
  GuidedTestState dlg;
};

// Stands in for the capacitance prompt: it counts each call in asked and returns answer, where an
// empty answer acts as a cancel.
class CapacitanceUi : public GuidedTestUi {
 public:
  std::optional<double> answer;
  int asked = 0;
  std::optional<double> capacitanceIea() override {
    ++asked;
    return answer;
  }
};

TEST_F(RadioDecoderTest, TypeCharacterGivesSlotDecimalsAndUnit) {
  // The cases differ only in the eighth character, and each maps to its own slot, field and unit;
  // the digits 0123 become 1.23, or 0.123 for the touch current slot.
  struct Case {
    const char* record;
    int slot;
    int field;
    const char* text;
  } cases[] = {
      {"A07012300\r\n", kSlotRsl, 3, "1.23 Ohm"},   {"A07012380\r\n", kSlotRiso, 7, "1.23 MOhm"},
      {"A07012370\r\n", kSlotIea, 11, "1.23 mA"},   {"A07012350\r\n", kSlotIs, 13, "0.123 mA"},
      {"A07012340\r\n", kSlotIdiff, 19, "1.23 mA"}, {"A07012310\r\n", kSlotVoltage, 87, "123 V"},
      {"A07012320\r\n", kSlotCurrent, 86, "1.23 A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply(c.record), c.slot) << c.record;
    EXPECT_EQ(dlg.record.get(c.field), c.text) << c.record;
  }
  EXPECT_EQ(dlg.record.get(274), "07");
  EXPECT_EQ(decoder.addressFilter, "A07");
  // Type character 9 matches no slot, so -1 is returned and the trace shows idx=-1.
  EXPECT_EQ(apply("A07012390\r\n"), -1);
  EXPECT_TRUE(traced("Analyze M Data1 idx=-1\r\n"));
}

TEST_F(RadioDecoderTest, RadioValuesReplaceThoseOfAPluginTester) {
  // Values left in 272, 360 and 13 by a plugin tester are cleared by the first radio line,
  // whatever its slot.
  dlg.record.set(272, "X");
  dlg.record.set(360, "X");
  dlg.record.set(13, "0.500 mA");
  apply("A07012320\r\n");
  EXPECT_EQ(dlg.record.get(272), "");
  EXPECT_EQ(dlg.record.get(360), "");
  EXPECT_EQ(dlg.record.get(13), "");
}

TEST_F(RadioDecoderTest, HighLeakageIsCalculatedFromTheCapacitance) {
  CapacitanceUi ui;
  dlg.ui = &ui;
  dlg.record.set(12, "max 3.5 mA");
  // With a limit in field 12, a 25.00 mA reading makes the decoder ask for the capacitance; an
  // answer of 12.5 is stored as 12.50 mA and sets field 276 to 1.
  ui.answer = 12.5;
  EXPECT_EQ(apply("A07250070\r\n"), kSlotIea);  // 25.00 mA: beyond the tester's range
  EXPECT_EQ(dlg.record.get(11), "12.50 mA");
  EXPECT_EQ(dlg.record.get(276), "1");
  ui.answer.reset();  // cancelled
  EXPECT_EQ(apply("A07250070\r\n"), kSlotIea);
  EXPECT_EQ(dlg.record.get(11), "");
  EXPECT_EQ(dlg.record.get(276), "");
  dlg.record.clear(12);  // without a limit nothing is asked
  apply("A07250070\r\n");
  EXPECT_EQ(ui.asked, 2);
  EXPECT_EQ(dlg.record.get(11), "25.00 mA");
  // With field 218 set to 1, the reading is halved: the digits 0400 read as 4.00 mA, and 2.00 mA
  // is stored.
  dlg.record.set(218, "1");  // halved
  apply("A07040070\r\n");
  EXPECT_EQ(dlg.record.get(11), "2.00 mA");
}

TEST_F(RadioDecoderTest, SecondPositionOfTheTouchCurrent) {
  // In stage 2 the touch current slot is reported but field 13 stays empty; in stage 3 the first
  // reading goes to 293, and the next reading, with type 4, goes to 294.
  dlg.touchCurrentStage = 2;
  EXPECT_EQ(apply("A07012350\r\n"), kSlotIs);
  EXPECT_EQ(dlg.record.get(13), "");
  dlg.touchCurrentStage = 3;
  apply("A07012350\r\n");
  apply("A07045040\r\n");
  EXPECT_EQ(dlg.record.get(13), "");
  EXPECT_EQ(dlg.record.get(293), "0.123 mA");
  EXPECT_EQ(dlg.record.get(294), "4.50 mA");
}

TEST_F(RadioDecoderTest, HoldingRules) {
  // Two RSL readings, 0.30 then 0.20 Ohm: the later, lower one does not replace the first.
  apply("A07003000\r\n");
  apply("A07002000\r\n");
  EXPECT_EQ(dlg.record.get(3), "0.30 Ohm");  // RSL keeps the highest
  EXPECT_TRUE(traced("##1 f <= 0.300000\r\n"));
  apply("A07040050\r\n");
  apply("A07020050\r\n");
  EXPECT_EQ(dlg.record.get(13), "0.400 mA");  // so does IS after settling
  apply("A07023010\r\n");
  apply("A07022010\r\n");
  EXPECT_EQ(dlg.record.get(87), "220 V");  // voltage only with "MAX"
  dlg.maxBox = true;
  apply("A07023010\r\n");
  apply("A07022010\r\n");
  EXPECT_EQ(dlg.record.get(87), "230 V");

  // Settling: within 3 s a new value replaces the old; RSL waits.
  dlg.holds.firstArrival = {0, 0, 0, 0};
  dlg.record.clear(3);
  EXPECT_EQ(apply("A07010000\r\n"), -1);
  EXPECT_EQ(dlg.record.get(3), "");
  apply("A07010050\r\n");
  EXPECT_EQ(dlg.record.get(13), "0.100 mA");
  // An open lead reads above 3.99 Ohm and is not taken as the first RSL.
  clock.advance(3000);
  EXPECT_EQ(apply("A07450000\r\n"), -1);
  EXPECT_EQ(apply("A07001000\r\n"), kSlotRsl);
  EXPECT_EQ(dlg.record.get(3), "0.10 Ohm");
}

}  // namespace
}  // namespace online
