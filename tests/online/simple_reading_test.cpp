/*
 * Unit tests of EvaluateSimpleTest on a SimpleReadingState. Each test sets record fields by number
 * and a class column, then evaluates. It checks the fields written and the value returned: 0 when
 * the record is complete, or a simplectl control that still needs input. Fields are read back
 * through field().
 */
#include <gtest/gtest.h>

#include "online/simple_reading.h"
#include "online_test_support.h"

namespace online {
namespace {

class SimpleReadingTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Field 27 holds the identifier, and an empty one makes the evaluation return simplectl::kId
    // (see the last test), so every test starts with one.
    s.record.set(27, "ID7");
  }
  const std::string& field(int f) { return s.record.get(f); }
  SimpleReadingState s;
};

TEST_F(SimpleReadingTest, ExtensionLeadLimitFollowsItsLength) {
  EXPECT_EQ(leadLimitText(0.5), "<=0.5");
  EXPECT_EQ(leadLimitText(1.0), "<=1.0");
  // Worked: 0.3 + 50 * 0.1 / 7.5 = 0.3 + 0.6667 = 0.9667, and the text keeps four decimals.
  EXPECT_EQ(leadLimitText(0.3 + 50 * 0.1 / 7.5), "<=0.9667");
  s.classColumn = kSimpleLead;
  s.record.set(201, "15");
  // A cross-section with a decimal comma is accepted. Length 15 with 1,5 gives the 0.5 Ohm limit
  // written to field 4.
  s.record.set(202, "1,5");
  EXPECT_EQ(EvaluateSimpleTest(s, -1), 0);
  EXPECT_EQ(field(4), "max 0.5 Ohm");
  EXPECT_EQ(field(110), "Verl.Ltg");
  s.record.set(201, "");
  EXPECT_EQ(EvaluateSimpleTest(s, -1), simplectl::kLengthList);
  EXPECT_EQ(field(4), "");
  s.record.set(201, "10");
  s.record.set(202, "10");
  // Length 10 with cross-section 10 is not accepted, so the cross-section list is returned for
  // input.
  EXPECT_EQ(EvaluateSimpleTest(s, -1), simplectl::kCrossSectionList);
  // Leaving the lead class clears the length and disables its list.
  s.classColumn = kSimpleI;
  EvaluateSimpleTest(s, -1);
  EXPECT_EQ(field(201), "");
  EXPECT_FALSE(s.controls[simplectl::kLengthList].enabled);
}

TEST_F(SimpleReadingTest, PassRulesPerClass) {
  struct Case {
    int column;
    const char* rsl;
    const char* riso;
    const char* iea;
    const char* is;
    const char* idiff;
    const char* overall;
  } cases[] = {
      {kSimpleI, "0.10 Ohm", "5.00 MOhm", "", "", "", "OK"},
      {kSimpleI, "0.10 Ohm", "", "", "", "", "F"},
      {kSimpleI, "0.10 Ohm", "", "", "", "1.00 mA", "OK"},
      {kSimpleII, "", "", "", "", "", "F"},
      {kSimpleII, "", "", "", "", "1.00 mA", "OK"},
      {kSimpleIEdv, "0.10 Ohm", "", "", "0.100 mA", "", "OK"},
      {kSimpleIIEdv, "", "", "", "0.100 mA", "", "OK"},
      {kSimpleIHeatLow, "0.10 Ohm", "0.10 MOhm", "1.00 mA", "", "", "OK"},
      {kSimpleIHeatHigh, "0.10 Ohm", "0.10 MOhm", "", "", "", "F"},
      {kSimpleIHeatHigh, "0.10 Ohm", "", "", "0.900 mA", "1.00 mA", "F"},
      {kSimpleLead, "0.10 Ohm", "5.00 MOhm", "", "", "", "F"},  // no length chosen: no RSL limit
  };
  for (const auto& c : cases) {
    SimpleReadingState fresh;
    // Assigning a default state keeps the cases independent, which is why field 27 has to be set
    // again.
    s = fresh;
    s.record.set(27, "ID7");
    s.classColumn = c.column;
    s.record.set(3, c.rsl);
    s.record.set(7, c.riso);
    s.record.set(11, c.iea);
    s.record.set(13, c.is);
    s.record.set(19, c.idiff);
    EvaluateSimpleTest(s, -1);
    EXPECT_EQ(field(159), c.overall) << c.column << " " << c.rsl << c.riso << c.iea << c.is << c.idiff;
  }
  // These checks read the last case, the lead without a length: RSL is not judged, and RISO at
  // 5.00 MOhm passes.
  EXPECT_EQ(field(151), "-");  // a missing limit or value is not judged here
  EXPECT_EQ(field(153), "OK");
  EXPECT_EQ(field(155), "-");
}

TEST_F(SimpleReadingTest, NanovexRslLimitReplacesTheTable) {
  s.nanovex = true;
  s.nanovexRslLimit = 1.0;
  s.record.set(3, "0.22 Ohm");
  EvaluateSimpleTest(s, 0);
  EXPECT_EQ(field(4), "max 1.0 Ohm");
  EXPECT_EQ(field(151), "OK");
  EXPECT_EQ(s.beepSeries, 1);
  s.classColumn = kSimpleII;
  EvaluateSimpleTest(s, 0);
  EXPECT_EQ(field(4), "");
}

TEST_F(SimpleReadingTest, InspectionFunctionTestAndIdentifier) {
  s.record.set(3, "0.10 Ohm");
  s.record.set(7, "5.00 MOhm");
  EXPECT_EQ(EvaluateSimpleTest(s, -1), 0);
  EXPECT_EQ(field(159), "OK");
  s.inspectionItems[1] = false;  // "Gehäuse"
  EvaluateSimpleTest(s, -1);
  // One unchecked inspection item fails fields 122 and 125 and the overall result, while 120 stays
  // OK.
  EXPECT_EQ(field(122), "F");
  EXPECT_EQ(field(120), "OK");
  EXPECT_EQ(field(125), "F");
  EXPECT_EQ(field(159), "F");

  s.record.set(27, "A/1");
  // A slash in the identifier is replaced by an underscore, and kId is returned.
  EXPECT_EQ(EvaluateSimpleTest(s, -1), simplectl::kId);
  EXPECT_EQ(field(27), "A_1");
  s.record.set(27, "");
  EXPECT_EQ(EvaluateSimpleTest(s, -1), simplectl::kId);
  // With a named read target, an empty identifier no longer blocks the evaluation.
  s.readTargetNamed = true;
  EXPECT_EQ(EvaluateSimpleTest(s, -1), 0);
}

}  // namespace
}  // namespace online
