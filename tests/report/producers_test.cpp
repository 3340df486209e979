// The field producers on records as the testers write them: realistic record headers of the
// DORANEX family in field 2, the KALORIN 204's measurements with their limits, the KALORIN C's
// layouts, and the toolkit they are written with.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "data/record_sort.h"
#include "platform/files.h"
#include "report/producers/producers.h"
#include "report/producers/toolkit.h"
#include "report/valuetest/prepare_fields.h"

namespace report::producers {
namespace {

using Values = std::map<int, std::string>;

// Builds a field table by setting each map entry in ascending field order; a field the map leaves
// out is never set, so the tests read it back as "".
data::FieldTable tableOf(const Values& values) {
  data::FieldTable t;
  for (const auto& [n, v] : values) t.set(n, v);
  return t;
}

// Copies the field text into an owning string, so EXPECT_EQ compares text and can print both sides
// when a case fails.
std::string at(const data::FieldTable& t, int n) { return std::string(t.get(n)); }

// ---------------------------------------------------------------------------------------------
// Toolkit

TEST(ProducerToolkit, TruthTexts) {
  // Blank text and any text whose number is zero count as false, whether the number uses a comma
  // or a point or carries a unit. Any other text is true, including non-numeric words and "-".
  for (const char* t : {"1", "x", "0,4", " -3 ", "OK", "04.02.2019", "-"}) EXPECT_TRUE(isTrue(t)) << t;
  for (const char* t : {"", "   ", "0", "0.0", " 0 V", "0,00"}) EXPECT_FALSE(isTrue(t)) << t;
  EXPECT_EQ(truthText(true), "1");
  EXPECT_EQ(truthText(false), "0");
}

// Each case pairs a text with the value measuredValue should give. A comma or point is the decimal
// mark, and a prefix letter scales the value, so "12,5 mA" is 12.5 × 0.001 = 0.0125. A leading ">"
// adds 1e-9 and "<" subtracts it. A text without digits gives no value.
TEST(ProducerToolkit, MeasuredValuesWithPrefixesAndNudges) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"0,25 Ohm", 0.25},       {"1 Ohm", 1.0},           {"12,5 mA", 0.0125},    {"12mA", 0.012},
               {">999 MOhm", 999e6 + 1e-9}, {"<0,1 Ohm", 0.1 - 1e-9}, {"  2.5 kV ", 2500.0}, {"3 nF", 3e-9},
               {"1,5 GOhm", 1.5e9},      {"230 V", 230.0},         {"Ohm", std::nullopt},  {"", std::nullopt},
               {"---", std::nullopt},    {"> 20 mA", 0.02 + 1e-9}};
  for (const auto& c : cases) {
    auto v = measuredValue(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      // The tolerance grows with the magnitude, so 1.5e9 is compared by relative error rather than
      // an absolute one that no double could meet.
      EXPECT_NEAR(*v, *c.value, 1e-12 * (1 + std::abs(*c.value))) << c.text;
    }
  }
  // Without the nudge (the limit of a limit check) ">" and "<" are only removed.
  EXPECT_DOUBLE_EQ(*measuredValue(">20 mA", false), 0.02);
  // less compares the measured values with their nudges: "<1 Ohm" reads just below 1, so it is
  // less, while two equal texts are not.
  EXPECT_TRUE(less("<1 Ohm", "1 Ohm"));
  EXPECT_FALSE(less("1 Ohm", "1 Ohm"));
  EXPECT_TRUE(less("1 Ohm", ">1 Ohm"));
  // A side with no readable number makes less false, whatever the other side holds.
  EXPECT_FALSE(less("Ohm", "1"));
}

// numberPart keeps an optional sign or comparison, the digits and point, and a prefix letter that
// follows with or without a space. It trims leading blanks and stops at a comma. "230 V" gives
// "230" because V is no prefix, while "30mA A" gives "30m".
TEST(ProducerToolkit, NumberParts) {
  struct Case {
    const char* text;
    const char* part;
  } cases[] = {{"12.3 mOhm", "12.3 m"}, {"230 V", "230"},    {"  0.5 MOhm", "0.5 M"}, {">200 MOhm", ">200 M"},
               {"30mA A", "30m"},       {"-1.5 kV", "-1.5 k"}, {"Ohm", ""},          {"", ""},
               {"1,5 Ohm", "1"},        {" ", ""}};
  for (const auto& c : cases) EXPECT_EQ(numberPart(c.text), c.part) << c.text;
}

// bits reads the text as hexadecimal and tests a mask: "11" is 0x11, so 0x10 and 0x01 are set and
// 0x02 is not. Case does not matter ("af").
TEST(ProducerToolkit, HexadecimalFlagBytes) {
  EXPECT_TRUE(bits("11", 0x10));
  EXPECT_TRUE(bits("11", 0x01));
  EXPECT_FALSE(bits("11", 0x02));
  EXPECT_TRUE(bits("8F", 0x80));
  EXPECT_TRUE(bits("af", 0x20));
  // bitsEqual masks first and then compares: 0x35 & 0xF0 = 0x30, which matches 0x30 but not 0x50.
  EXPECT_TRUE(bitsEqual("35", 0xF0, 0x30));
  EXPECT_FALSE(bitsEqual("35", 0xF0, 0x50));
  // notHex holds whenever the hexadecimal reading is zero: a zero pair, letters outside 0-9/A-F,
  // or an empty text.
  EXPECT_TRUE(notHex("00"));
  EXPECT_TRUE(notHex("zz"));
  EXPECT_TRUE(notHex(""));
  EXPECT_FALSE(notHex("0A"));
  EXPECT_FALSE(bits("S-", 0xFF));  // not hexadecimal: no bit set
  // Two digits as the header gives them, and every other reading of the same rule.
  struct Case {
    const char* text;
    unsigned long value;
  } cases[] = {{"0A", 0x0A}, {"ff", 0xFF}, {"0x", 0},      {"x1", 0},        {"1x", 1},    {" A", 0x0A},
               {"A ", 0x0A}, {"0x1F", 0x1F}, {" 0X2", 2}, {"12345", 0x12345}, {"1G", 1}, {"FFFFFFFFFF", 0xFFFFFFFF}};
  // hexValue skips leading blanks and an optional 0x or 0X, then reads hex digits up to the first
  // other character. That is why "1G" gives 1 and "x1" gives 0. Length is not limited to two
  // digits ("12345"), and a value past 32 bits is held at 0xFFFFFFFF.
  for (const auto& c : cases) EXPECT_EQ(hexValue(c.text), c.value) << c.text;
}

// divide reads both operands as measured values, so units and decimal commas are accepted: "230 V"
// / "1,15 Ohm" = 200, written with one decimal by default. The third argument sets the precision.
TEST(ProducerToolkit, DivideWithItsFormatsAndErr) {
  EXPECT_EQ(divide("230", "0,4"), "575.0");
  EXPECT_EQ(divide("230 V", "1,15 Ohm"), "200.0");
  EXPECT_EQ(divide("1", "3", 3), "0.333");
  EXPECT_EQ(divide("1", "4", 6), "0.25");
  EXPECT_EQ(divide("3e9", "2", 6), "1.500000e+09");
  // A zero divisor, 0/0, an unreadable operand and an empty operand all give the same "Err" text.
  EXPECT_EQ(divide("230", "0"), "Err");
  EXPECT_EQ(divide("0", "0"), "Err");
  EXPECT_EQ(divide("abc", "2"), "Err");
  EXPECT_EQ(divide("2", ""), "Err");
}

// Each case puts value and limit in fields 15 and 16 and a stale "old" in 256. So an empty
// expected result proves that limitCheck clears the field instead of leaving it.
TEST(ProducerToolkit, LimitCheck) {
  struct Case {
    const char* value;
    const char* limit;
    LimitKind kind;
    const char* result;
  } cases[] = {{"0,3 Ohm", "0,3 Ohm", LimitKind::Maximum, "OK"},   {"0,31 Ohm", "0,3 Ohm", LimitKind::Maximum, "F"},
               {"2 MOhm", "1 MOhm", LimitKind::Minimum, "OK"},     {"1 MOhm", "1 MOhm", LimitKind::Minimum, "F"},
               {">20 mA", "20 mA", LimitKind::Maximum, "OK"},       {"0,5", ">1", LimitKind::Maximum, "OK"},
               {"---", "1", LimitKind::Maximum, ""},               {"1", "", LimitKind::Minimum, ""}};
  for (const auto& c : cases) {
    data::FieldTable t = tableOf({{15, c.value}, {16, c.limit}, {256, "old"}});
    // A value equal to its limit passes a Maximum and fails a Minimum; ">20 mA" against 20 mA
    // still passes a Maximum. An unreadable value or an empty limit writes "".
    Fields(t).limitCheck(15, 16, 256, c.kind);
    EXPECT_EQ(at(t, 256), c.result) << c.value << " / " << c.limit;
  }
}

// Fields reads only fields 1 to 500: get outside that range gives "", and set outside it leaves
// the table untouched. Both field 0 and field 501 are checked, to cover each end.
TEST(ProducerToolkit, FieldsOutsideOneToFiveHundredAreNeitherReadNorWritten) {
  data::FieldTable t = tableOf({{0, "null"}, {501, "ort"}, {500, "x"}});
  Fields f(t);
  EXPECT_EQ(f.get(0), "");
  EXPECT_EQ(f.get(501), "");
  EXPECT_EQ(f.get(500), "x");
  f.set(501, "neu");
  f.set(0, "neu");
  EXPECT_EQ(at(t, 501), "ort");
  EXPECT_EQ(at(t, 0), "null");
  f.copy(500, 500);  // a field copied onto itself stays whole
  EXPECT_EQ(at(t, 500), "x");
}

// ---------------------------------------------------------------------------------------------
// KALORIN 204

struct Kalo204Case {
  const char* name;
  Values in;
  Values expected;
};

// Each case lists the input fields and only the output fields it checks. Results go to 101 to 105
// for checks one to five and the overall text to 106. On a failure, the failing group's fields are
// copied to the same numbers plus 100 (11..17 to 111..117).
TEST(Kalo204Producer, JudgesEachMeasurementAgainstItsLimit) {
  // Traced cases: 0,25 Ohm under a 1 Ohm limit passes and leaves 111 and 112 empty. When field 17
  // is unreadable, the limit comes from 14, so 0,4 against 0,3 fails. For leakage, equal to the
  // limit already fails, and ">20 mA" fails under 30 mA. An unreadable value keeps the earlier
  // result and does not spoil 106.
  const Kalo204Case cases[] = {
      {"protective conductor passes",
       {{11, "RPE"}, {12, "0,25 Ohm"}, {17, "1 Ohm"}},
       {{101, "OK"}, {106, "erf\xfcllt"}, {111, ""}, {112, ""}}},
      {"protective conductor fails and is copied",
       {{11, "RPE"}, {12, "1,2 Ohm"}, {13, "L1"}, {14, "0,3 Ohm"}, {16, "10 A"}, {17, "1 Ohm"}},
       {{101, "F"}, {106, "erf\xfcllt nicht"}, {111, "RPE"}, {112, "1,2 Ohm"}, {113, "L1"}, {114, "0,3 Ohm"},
        {116, "10 A"}, {117, "1 Ohm"}}},
      {"the limit of field 14 when field 17 has none",
       {{12, "0,4 Ohm"}, {14, "0,3 Ohm"}, {17, "---"}},
       {{101, "F"}, {114, "0,3 Ohm"}, {117, "---"}}},
      {"insulation above any limit", {{21, ">999 MOhm"}, {23, "2000 MOhm"}}, {{102, "OK"}, {121, ""}}},
      {"insulation below its limit",
       {{21, "0,4 MOhm"}, {22, "500 V"}, {23, "1 MOhm"}, {26, "N-PE"}},
       {{102, "F"}, {121, "0,4 MOhm"}, {122, "500 V"}, {123, "1 MOhm"}, {126, "N-PE"}, {106, "erf\xfcllt nicht"}}},
      {"leakage current written with >", {{31, ">20 mA"}, {33, "30 mA"}}, {{103, "F"}, {131, ">20 mA"}}},
      {"leakage current equal to its limit", {{31, "3,5 mA"}, {33, "3,5 mA"}}, {{103, "F"}}},
      {"fourth and fifth check",
       {{41, "a"}, {43, "0,1 s"}, {44, "0,4 s"}, {52, "55 V"}, {55, "50 V"}, {56, "U"}},
       {{104, "OK"}, {105, "F"}, {151, ""}, {152, "55 V"}, {155, "50 V"}, {156, "U"}, {141, ""}}},
      {"unreadable values leave the result alone",
       {{12, "---"}, {17, "1 Ohm"}, {101, "vorher"}, {21, "x"}, {23, "1 MOhm"}},
       {{101, "vorher"}, {102, ""}, {106, "erf\xfcllt"}}},
  };
  // Each case starts from a fresh table, so no result carries over from the case before.
  for (const auto& c : cases) {
    data::FieldTable t = tableOf(c.in);
    ProduceKalo204(t);
    for (const auto& [n, v] : c.expected) EXPECT_EQ(at(t, n), v) << c.name << ": field " << n;
  }
}

// With field 1 present, the producer writes nothing: both the result field 101 and the overall
// text 106 stay unset.
TEST(Kalo204Producer, ARecordWithFieldOneIsLeftAlone) {
  data::FieldTable t = tableOf({{1, "Maschine 4"}, {12, "1,2 Ohm"}, {17, "1 Ohm"}});
  ProduceKalo204(t);
  EXPECT_EQ(at(t, 101), "");
  EXPECT_EQ(at(t, 106), "");
}

// ---------------------------------------------------------------------------------------------
// KALORIN 0100S and C

TEST(InstallationProducers, Kind0MovesIntoTheFormsSlots) {
  // Each input field holds "v" plus its own number, so every output shows which field it came
  // from. Field 118 starts as "old" to prove that the slots the producer clears are really
  // overwritten.
  Values in;
  for (int n = 1; n <= 27; ++n) in[n] = "v" + std::to_string(n);
  in[118] = "old";
  data::FieldTable t = tableOf(in);
  ProduceKalo0100S(t);
  // The mapping is not a fixed offset: 105 takes 6, 112 takes 15, 128 takes 13 and 129 takes 22.
  // Fields 118 to 120, 124, 125 and 127 are cleared.
  const Values expected = {{101, "v1"},  {104, "v4"},  {105, "v6"},  {111, "v12"}, {112, "v15"}, {117, "v20"},
                           {118, ""},    {119, ""},    {120, ""},    {121, "v23"}, {123, "v25"}, {124, ""},
                           {125, ""},    {126, "v26"}, {127, ""},    {128, "v13"}, {129, "v22"}};
  for (const auto& [n, v] : expected) EXPECT_EQ(at(t, n), v) << n;
}

// Field 128 gets field 7 divided by field 11 through divide. A zero impedance or an empty voltage
// leaves 128 empty instead of "Err", while a non-numeric impedance still gives "Err". Fields 107
// and 126 copy 7 and 26 unchanged.
TEST(InstallationProducers, Kind1DividesVoltageByLineImpedance) {
  struct Case {
    const char* voltage;
    const char* impedance;
    const char* current;
  } cases[] = {{"230", "0,4", "575.0"}, {"230 V", "1,15 Ohm", "200.0"}, {"230", "0", ""}, {"", "0,4", ""},
               {"230", "abc", "Err"}};
  for (const auto& c : cases) {
    data::FieldTable t = tableOf({{7, c.voltage}, {11, c.impedance}, {26, "K\xfc" "che"}});
    ProduceKaloC(t);
    EXPECT_EQ(at(t, 128), c.current) << c.voltage << " / " << c.impedance;
    EXPECT_EQ(at(t, 107), c.voltage);
    EXPECT_EQ(at(t, 126), "K\xfc" "che");
  }
}

// Fields n and 100+n form pairs. Each side is trimmed, and an empty or blank side takes the
// other's text. Here " 11.03.2019 " ends up trimmed in both 1 and 101, and the blank 27 takes 127.
TEST(InstallationProducers, HeaderCarryFillsEachHalfFromTheOther) {
  data::FieldTable t = tableOf({{1, " 11.03.2019 "}, {101, ""}, {3, ""}, {103, "0,42 Ohm"}, {5, "a"}, {105, "b"},
                                {27, "  "}, {127, "Meier"}});
  ProduceKaloHeaderCarry(t);
  EXPECT_EQ(at(t, 1), "11.03.2019");
  EXPECT_EQ(at(t, 101), "11.03.2019");
  EXPECT_EQ(at(t, 3), "0,42 Ohm");
  EXPECT_EQ(at(t, 5), "a");  // both have text: each keeps its own
  EXPECT_EQ(at(t, 105), "b");
  EXPECT_EQ(at(t, 27), "Meier");
}

// Measured values pass through numberPart into the report slots: 13 "229 V" becomes 107 "229", and
// 21 "420 mOhm" becomes 109 "420 m". Fields 1 to 5 move to 121 to 125, 400 is built as field 4 +
// "." + field 5 + ".", and 316 and 317 repeat 130 and 131.
TEST(InstallationProducers, Version3LayoutOfTheModelCReader) {
  // A record as the model-C reader writes it: date, time, name parts, then item k's values as
  // fields 10k+1.. with engineering prefixes.
  data::FieldTable t = tableOf({{1, "11.03.19"},
                                {2, "09:15"},
                                {3, "UV1OG-"},
                                {4, "F1-"},
                                {5, "12"},
                                {11, "230 V"},
                                {12, "231 V"},
                                {13, "229 V"},
                                {14, "50 Hz"},
                                {21, "420 mOhm"},
                                {22, "548 A"},
                                {31, "30mA A"},
                                {32, "3.2 V"},
                                {33, "50 V"},
                                {34, "12.5 Ohm"},
                                {35, "18.4 ms"},
                                {42, "21.5 mA"},
                                {81, ">200 MOhm"},
                                {82, "500 V"},
                                {87, "L-PE"}});
  ProduceKaloVersion3(t);
  const Values expected = {
      {101, " A"},      {1, " A"},        {102, "30m"},   {2, "30m"},     {103, "3.2"},   {104, "18.4 m"},
      {106, "21.5 m"},  {107, "229"},     {108, "50"},    {109, "420 m"}, {110, "548"},   {112, ">200 M"},
      {113, "500"},     {115, "12.5"},    {117, "50"},    {121, "11.03.19"}, {122, "09:15"}, {123, "UV1OG-"},
      {124, "F1-"},     {125, "12"},      {130, "230"},   {131, "231"},   {150, ""},      {301, ""},
      {330, ""},        {400, "F1-.12."}, {316, "230"},   {317, "231"},   {313, ""},      {314, ""}};
  for (const auto& [n, v] : expected) EXPECT_EQ(at(t, n), v) << n;
}

// Field 87 holding "N-PE" sends the insulation pair to 118 and 119 and leaves the usual 112 empty.
TEST(InstallationProducers, Version3InsulationOfTheNeutralGoesToItsOwnSlots) {
  data::FieldTable t = tableOf({{81, "300 MOhm"}, {82, "500 V"}, {87, "N-PE"}});
  ProduceKaloVersion3(t);
  EXPECT_EQ(at(t, 118), "300 M");
  EXPECT_EQ(at(t, 119), "500");
  EXPECT_EQ(at(t, 112), "");
}

// ---------------------------------------------------------------------------------------------
// Appliances: realistic record headers (20 byte pairs as the 0701/0702 testers write them).

// The header's pairs: 100 measured, 101 done, 102 not applicable, 103 measurement failed,
// 104 inspection failed, 105 marks, 106 standard and rating, 107 to 109, two pairs the producer
// does not read, 112 extra failed, 113, 114 class, 115 applied part, and four more.
std::string header(const char* measured, const char* done, const char* notApplicable, const char* failed,
                   const char* inspection, const char* standard, const char* cls = "00", const char* marks = "00",
                   const char* part = "00") {
  // The result is 20 two-digit pairs, 40 characters in all. The marks pair is placed before the
  // standard pair, although the parameters list the standard first, and all pairs the parameters
  // do not name are "00".
  return std::string(measured) + done + notApplicable + failed + inspection + marks + standard + "00" + "00" + "00" +
         "00" + "00" + "00" + "00" + cls + part + "00" + "00" + "00" + "00";
}

// The older 0701 layout: date 5, time 6, protective conductor 7/8, insulation 11/12, substitute
// leakage 21/22, identifier 60, device 57..59, customer 61..64.
Values olderLayoutRecord(const std::string& head) {
  // The values sit where this layout keeps them, so each expected report field shows where the
  // producer moved it, e.g. 60 to 27 and 5 to 22.
  return {{2, head},
          {5, "04.02.2019"},
          {6, "10:12"},
          {7, "0,12 Ohm"},
          {8, "0,3 Ohm"},
          {11, ">200 MOhm"},
          {12, "1 MOhm"},
          {21, "0,21 mA"},
          {22, "3,5 mA"},
          {50, "K-17"},
          {57, "Bohrmaschine"},
          {58, "Hilti"},
          {59, "TE 6"},
          {60, "WZ-0815"},
          {61, "Schreinerei Huber"},
          {62, "Holzweg 3"},
          {63, "83022"},
          {64, "Rosenheim"}};
}

struct ApplianceCase {
  const char* name;
  Values in;
  Values expected;
};

// The first case checks the full set of moves, labels and results of a passing record. The later
// cases check only the fields that their header bytes change.
TEST(ApplianceProducer, DerivesTheReportTextsFromTheRecordHeader) {
  const ApplianceCase cases[] = {
      {"0701 repair, class I, all passed",
       olderLayoutRecord(header("06", "11", "00", "00", "00", "15", "00")),
       {{99, "701"},        {100, "06"},        {106, "15"},        {110, "I"},          {111, "1"},
        {27, "WZ-0815"},    {22, "04.02.2019"}, {23, "10:12"},      {24, "Bohrmaschine"}, {25, "Hilti"},
        {26, "TE 6"},       {28, "Schreinerei Huber"}, {31, "Rosenheim"}, {3, "0,12 Ohm"}, {4, "0,3 Ohm"},
        {7, ">200 MOhm"},   {8, "1 MOhm"},      {11, "0,21 mA"},    {12, "3,5 mA"},      {50, ""},
        {60, ""},           {61, ""},           {120, "OK"},        {121, "OK"},         {127, "OK"},
        {125, "OK"},        {126, ""},          {130, "Schutzleiter (Ohm)"}, {131, "0,12 Ohm"}, {132, "0,3 Ohm"},
        {133, "OK"},        {160, ""},          {134, ""},          {135, "Isolationswiderstand (MOhm)"},
        {136, ">200 MOhm"}, {137, "1 MOhm"},    {138, "OK"},        {139, "OK"},
        {140, "Ersatzableitstrom (mA)"}, {141, "0,21 mA"}, {142, "3,5 mA"}, {143, "OK"}, {151, "OK"},
        {152, ""},          {153, "OK"},        {154, "OK"},        {155, ""},           {157, ""},
        {159, "OK"},        {161, ""},          {163, ""},          {164, "1"},          {169, "-"},
        {170, "-"},         {179, "DORANEX"}}},
      {"0702 repeat test, class II from the class byte, insulation failed",
       olderLayoutRecord(header("06", "10", "00", "86", "00", "50", "06")),
       {{99, "701"}, {110, "II"}, {130, ""}, {131, ""}, {134, "OK"}, {138, ""}, {143, ""}, {153, "F"}, {154, "F"},
        {151, ""}, {159, "F"}, {161, "1"}, {163, "1"}, {125, "OK"}}},
      {"inspection failed and nothing applicable",
       olderLayoutRecord(header("00", "01", "01", "00", "3F", "15")),
       {{120, "-"}, {121, "-"}, {127, "-"}, {125, "-"}, {126, ""}}},
      {"inspection failed",
       olderLayoutRecord(header("00", "01", "00", "00", "20", "15")),
       {{120, "OK"}, {121, "OK"}, {127, "F"}, {125, "F"}, {126, "1"}}},
      {"class byte 08 with byte 106 50", olderLayoutRecord(header("00", "00", "00", "00", "00", "50", "08")),
       {{110, "I+II"}}},
      {"class byte 04: the class comes from the tests done",
       olderLayoutRecord(header("00", "03", "00", "00", "00", "50", "04")),
       {{110, "III"}}},
      {"a header of 16 characters is the 701 standard",
       {{2, "0601000000000000"}, {3, "0,1 Ohm"}, {5, "2 MOhm"}, {27, "K-1"}},
       {{99, "701"}, {111, "-"}, {110, "I"}, {27, "K-1"}, {151, "OK"}, {152, "OK"}, {108, ""}}},
      {"a 601 header: standard, applied part, identifier from field 3",
       {{2, header("00", "05", "80", "00", "00", "71", "00", "00", "02")}, {3, "GER-9"}, {60, "@004"}},
       {{99, "601"}, {111, "BF"}, {60, "GER-9"}, {110, "I"}}},
      {"a 751 header skips the measurement labels",
       {{2, header("04", "01", "00", "00", "00", "62")}, {130, "vorher"}, {31, "x"}},
       {{99, "751"}, {130, "vorher"}, {152, "F"}, {111, ""}}},
      {"marks and the function test",
       olderLayoutRecord(header("40", "01", "00", "00", "80", "15", "00", "41")),
       {{150, "F"}, {162, "1"}, {169, "x"}, {170, "x"}, {171, "-"}, {175, "x"}, {176, "-"}}},
      {"power values get their units",
       {{2, "0601000000000000"}, {200, "2500."}, {202, "10"}, {203, "1.5"}, {201, "230."}, {204, "1.2 kW"},
        {205, "12345678901234567890"}},
       {{200, "2500W"}, {202, "10A"}, {203, "1.5kWh"}, {201, "230"}, {204, "1.2 kW"}, {205, "12345678901234567890"}}},
      {"without a record header only field 179", {{3, "0,1 Ohm"}, {200, "2500."}},
       {{179, "DORANEX"}, {99, ""}, {200, "2500."}, {164, ""}}},
  };
  // Each case gets a fresh table, so one case's outputs cannot satisfy the next case's
  // expectations.
  for (const auto& c : cases) {
    data::FieldTable t = tableOf(c.in);
    ProduceAppliance(t);
    for (const auto& [n, v] : c.expected) EXPECT_EQ(at(t, n), v) << c.name << ": field " << n;
  }
}

TEST(ApplianceProducer, FieldNineIsReadAsPrintfReadsIt) {
  // "%lf" stops at the comma: "0,5 MOhm" reads 0, below the limit 1.
  data::FieldTable t = tableOf({{2, "0601000000000000"}, {9, "0,5 MOhm"}, {10, "1 MOhm"}});
  ProduceAppliance(t);
  EXPECT_EQ(at(t, 177), "F");
  EXPECT_EQ(at(t, 178), "1");
  // A point-decimal value above its limit passes, so field 177 holds the result of a minimum check
  // on field 9 against field 10.
  t = tableOf({{2, "0601000000000000"}, {9, "2.5"}, {10, "1"}});
  ProduceAppliance(t);
  EXPECT_EQ(at(t, 177), "OK");
}

// Only the inspection pair is set (0x20), so 127 fails while 124 keeps "OK": that bit alone
// decides 127.
TEST(ApplianceProducer, BitOfFailedInspectionsGivesF) {
  data::FieldTable t = tableOf({{2, header("00", "00", "00", "00", "20", "15")}});
  ProduceAppliance(t);
  EXPECT_EQ(at(t, 127), "F");
  EXPECT_EQ(at(t, 124), "OK");
}

// ---------------------------------------------------------------------------------------------
// The dispatch table and its per-kind extras

data::ParsedRecord parsed(int kind, int kaloVersion = 0) {
  data::ParsedRecord r;
  r.index = 0;
  r.kind = kind;
  r.kaloVersion = kaloVersion;
  return r;
}

// One table per step, each showing one rule. The kind decides the standard text, version "4.0"
// makes the record skip the producer, and layout 4 under "4.01" copies field 7 to 107 without
// dividing.
TEST(ProducerDispatch, KindsAndVersionsChooseTheirProducer) {
  ProducerContext ctx;
  data::FieldTable t = tableOf({{2, header("00", "00", "00", "00", "00", "55")}});
  RunProducers(t, parsed(data::kDoranex0702), "", ctx);
  EXPECT_EQ(at(t, 99), "702");  // 0702 records name their standard

  t = tableOf({{2, header("00", "00", "00", "00", "00", "15")}});
  RunProducers(t, parsed(data::kDoranex0701), "4.0", ctx);
  EXPECT_EQ(at(t, 99), "");  // version 4 records are ready as they are

  t = tableOf({{2, header("00", "01", "00", "00", "00", "71")}, {60, "@012"}});
  RunProducers(t, parsed(data::kDoranex601), "", ctx);
  EXPECT_EQ(at(t, 60), "");  // the tester's own "@" number is no identifier

  t = tableOf({{7, "230"}, {11, "0,4"}});
  RunProducers(t, parsed(data::kKaloC), "2.0", ctx);
  EXPECT_EQ(at(t, 128), "575.0");
  t = tableOf({{7, "230"}, {11, "0,4"}});
  RunProducers(t, parsed(data::kKaloC, 4), "4.01", ctx);
  EXPECT_EQ(at(t, 128), "");
  EXPECT_EQ(at(t, 107), "230");

  t = tableOf({{12, "1,2 Ohm"}, {17, "1 Ohm"}});
  RunProducers(t, parsed(data::kKalo204), "", ctx);
  EXPECT_EQ(at(t, 101), "F");
}

// With barcodes on, an identifier of 23 characters without spaces, whose characters 22 and 23
// repeat 9 and 10, is split. "WZ-0815-AB2019-031-77AB" gives its first 10 characters to 27 and
// characters 11 to 21 to 51. Any other identifier, empty included, gets "! " in front in 27 and
// "-" in 51.
TEST(ProducerDispatch, IdentifierCheckUnderBarcodes) {
  ProducerContext ctx;
  ctx.barcodes = true;
  struct Case {
    const char* id;
    const char* field27;
    const char* field51;
  } cases[] = {
      {"WZ-0815-AB 2019-031-77 AB", "WZ-0815-AB", "2019-031-77"},   // 23 characters without spaces
      {"WZ-0815-AB2019-031-77XY", "! WZ-0815-AB2019-031-77XY", "-"},  // the check characters differ
      {"BM-112", "! BM-112", "-"},
      {"", "! ", "-"},
  };
  for (const auto& c : cases) {
    data::FieldTable t = tableOf({{2, header("00", "00", "00", "00", "00", "15")}, {60, c.id}});
    RunProducers(t, parsed(data::kDoranex0701), "", ctx);
    EXPECT_EQ(at(t, 27), c.field27) << c.id;
    EXPECT_EQ(at(t, 51), c.field51) << c.id;
  }
  // Off: the identifier stays.
  data::FieldTable t = tableOf({{2, header("00", "00", "00", "00", "00", "15")}, {60, "BM-112"}});
  // A default context has barcodes off, so field 60 reaches 27 unchanged and unprefixed.
  RunProducers(t, parsed(data::kDoranex0701), "", ProducerContext{});
  EXPECT_EQ(at(t, 27), "BM-112");
}

// Each "F" group result sets a flag field to "1", and 164 gathers them. The text from "@" on is
// dropped from fields 3 and 19, 312 is cleared, and 291 is kept.
TEST(ProducerDispatch, Lx5AndDoranex4FlagTheirFailedGroups) {
  ProducerContext ctx;
  data::FieldTable t = tableOf({{125, "F"}, {151, "OK"}, {155, "F"}, {159, "F"}, {312, "24"}, {3, "0,1 Ohm@L1"},
                                {19, "@x"}, {291, "x"}});
  RunProducers(t, parsed(data::kLx5), "2.10", ctx);
  const Values expected = {{126, "1"}, {160, ""},  {161, "1"}, {162, ""}, {163, "1"},   {164, "1"},
                           {179, "LUXATOR 5 /5F"}, {312, ""}, {3, "0,1 Ohm"}, {19, ""}, {291, "x"}};
  for (const auto& [n, v] : expected) EXPECT_EQ(at(t, n), v) << n;

  // The guided test's protocol: the power columns by the answer, and today's date.
  ctx.luxatorMode = true;
  ctx.printWithPower = true;
  ctx.today.tm_mday = 7;
  ctx.today.tm_mon = 4;
  ctx.today.tm_year = 119;
  t = tableOf({{272, "RZT"}, {292, "x"}, {312, "24"}, {3, "0,1 Ohm@L1"}});
  RunProducers(t, parsed(data::kLx5), "2.10", ctx);
  EXPECT_EQ(at(t, 291), "x");
  EXPECT_EQ(at(t, 292), "");
  EXPECT_EQ(at(t, 295), "07.05.2019");
  EXPECT_EQ(at(t, 312), "24");
  EXPECT_EQ(at(t, 3), "0,1 Ohm@L1");
  // Without printWithPower, field 291 is cleared as well, so both power columns end up empty.
  ctx.printWithPower = false;
  t = tableOf({{291, "x"}});
  RunProducers(t, parsed(data::kLx5), "2.10", ctx);
  EXPECT_EQ(at(t, 291), "");
  EXPECT_EQ(at(t, 292), "");

  // For this kind and the "S4_1.0" version, 153 failing sets 161 and 164, while 162 is not written
  // and keeps "alt".
  t = tableOf({{125, "OK"}, {153, "F"}, {150, "OK"}, {162, "alt"}});
  RunProducers(t, parsed(data::kDoranex4), "S4_1.0", ProducerContext{});
  EXPECT_EQ(at(t, 126), "");
  EXPECT_EQ(at(t, 161), "1");
  EXPECT_EQ(at(t, 162), "alt");
  EXPECT_EQ(at(t, 164), "1");
}

// Each producer keeps to the fields the dispatch declares it may write (a sort by any other field
// reads it from the record line): varied records of every kind, layout and file version, with
// values that take the producers' branches, change no field outside the declaration.
TEST(ProducerDispatch, ProducersWriteOnlyTheFieldsTheyDeclare) {
  // Built to pass the barcode check, so random records also reach the branch that splits an
  // identifier.
  const std::string identifier23 = "ABCDEFGH12XYZXYZXYZXY12";  // characters 22 and 23 repeat 9 and 10
  // The vocabulary mixes hex pairs, result texts, standards, measured values, dates and two full
  // headers, so random fields hit the producers' conditions.
  const std::vector<std::string> vocabulary = {
      "", "0", "1", "2", "3", "FF", "7F", "80", "01", "10", "F", "OK", "-", "x", "0701", "701", "0702", "@12",
      "12,5 mA", ">999 MOhm", "<0,1 Ohm", "0,25 Ohm", "230", "0,4", "30mA A", "N", "2500.", "04.02.2019",
      "12:30", identifier23, header("01", "FF", "00", "80", "0F", "55"), header("11", "00", "7F", "00", "F0", "71")};
  // A fixed seed gives the same records on every run, so a failure can be reproduced.
  std::mt19937 random(20261212);
  // Kinds 0 to 15 with layout 0, and kind 1 also with layouts 3 to 5.
  const struct {
    int kind, kaloVersion;
  } layouts[] = {{0, 0},  {1, 0},  {1, 3},  {1, 4},  {1, 5},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},
                 {7, 0},  {8, 0},  {9, 0},  {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
  int changed = 0;
  for (const auto& layout : layouts)
    for (std::string_view version : {"", "4.0", "S4_1.0", "2.0"})
      for (int flags = 0; flags < 4; ++flags) {
        ProducerContext context;
        // The two low bits of flags give all four combinations of barcodes and luxatorMode.
        context.barcodes = flags & 1;
        context.luxatorMode = flags & 2;
        context.printWithPower = true;
        // Each round sets about two thirds of fields 1 to 550 at random, including fields past 500
        // that Fields may not write.
        for (int round = 0; round < 150; ++round) {
          data::FieldTable before;
          for (int n = 1; n <= 550; ++n)
            if (random() % 3 != 0) before.set(n, vocabulary[random() % vocabulary.size()]);
          data::FieldTable after = before;
          RunProducers(after, parsed(layout.kind, layout.kaloVersion), version, context);
          // Every field that differs after the run, field 0 included, must be one that
          // ProducersMayWrite allows for this record, version and context.
          for (int n = 0; n <= 550; ++n) {
            if (after.get(n) == before.get(n)) continue;
            ++changed;
            ASSERT_TRUE(ProducersMayWrite(parsed(layout.kind, layout.kaloVersion), version, n, context))
                << "kind " << layout.kind << " layout " << layout.kaloVersion << " version " << version << " field "
                << n << " flags " << flags;
          }
        }
      }
  // A low count would mean the random records seldom changed anything, so the declaration check
  // above would prove little.
  EXPECT_GT(changed, 10000);  // the records did take the producers' branches
}

// ---------------------------------------------------------------------------------------------
// Through Parse record

class ProducersInTheDataModel : public ::testing::Test {
 protected:
  // Options and settings are reset before InstallFieldProducers, so no earlier test's state
  // reaches the parse.
  void SetUp() override {
    app::session().options = app::StartOptions{};
    app::settings() = app::Settings{};
    InstallFieldProducers();
  }
  // The producer hook is removed and the model cleared, so later tests parse without these
  // producers.
  void TearDown() override {
    data::setProducerHook(nullptr);
    app::session().options = app::StartOptions{};
    data::model().clear();
  }
};

// The written file holds one record with voltage 7 and impedance 11. The first read divides them
// into 128, 230 / 0,4 = 575.0. After plain fill is switched on and the record forgotten, the next
// read gives an empty 128 but still the raw 7.
TEST_F(ProducersInTheDataModel, ParseRecordRunsThemExceptInAPlainFill) {
  data::DataFileWriter w("VDE0101", "2.0");
  w.record().field(7, "230").field(11, "0,4");
  ASSERT_EQ(data::model().setImage(w.bytes(), 2), data::DataModel::ImageResult::Ok);
  EXPECT_EQ(data::model().getField(1, 128), "575.0");
  app::session().options.plainFill = true;
  data::model().forgetCurrentRecord();
  EXPECT_EQ(data::model().getField(1, 128), "");
  EXPECT_EQ(data::model().getField(1, 7), "230");
}

// A sort with the producers and the value test's preparation installed reads the key fields they
// never write from the record lines: on every demo file and for keys they do and do not write, the
// order is the one of parsing every record whole (the hooks installed without their declarations).
TEST_F(ProducersInTheDataModel, SortReadsUnwrittenKeysAndGivesTheOrderOfWholeParses) {
  // The value test's preparation is installed alongside the producers, so the sort runs with both
  // hooks.
  valuetest::InstallFieldPreparation();
  // The key sets mix fields the hooks write (126, 101, 160, 312) with fields they leave alone,
  // each with a signed direction.
  const std::vector<std::vector<data::SortField>> keySets = {
      {{28, 1}, {22, -1}}, {{27, -1}},       {{126, 1}, {27, 1}}, {{3, 1}},
      {{101, -1}, {2, 1}}, {{312, 1}, {51, 1}}, {{22, 1}, {160, 1}}};
  // The records in their order, each with the automatic number it was given (counted from the
  // first one of that sort, as the setting's counter runs on between the two sorts).
  auto order = [] {
    std::vector<std::string> lines;
    long first = 0;
    for (const auto& entry : data::model().records())
      if (entry.autoNumber != 0 && (first == 0 || entry.autoNumber < first)) first = entry.autoNumber;
    for (size_t r = 0; r < data::model().recordCount(); ++r) {
      const long number = data::model().records()[r].autoNumber;
      const long given = number ? number - first + 1 : 0;
      lines.emplace_back(std::string(data::model().recordLine(r)) + "#" + std::to_string(given));
    }
    return lines;
  };
  int files = 0, readFromLines = 0;
  // Every demo file except .md and .txt is loaded for each key set, with barcodes off and on.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TNV_SOURCE_DIR) + "/demodata")) {
    const std::string path = entry.path().string();
    if (entry.path().extension() == ".md" || entry.path().extension() == ".txt") continue;
    const std::string bytes = platform::readFile(path).value_or("");
    for (size_t set = 0; set < keySets.size(); ++set)
      for (bool barcodes : {false, true}) {
        const auto& keys = keySets[set];
        app::settings().barcodes = barcodes;
        // Once with the declarations (fields read from the lines where they allow it)...
        InstallFieldProducers();
        valuetest::InstallFieldPreparation();
        // A file that does not load as an image is left after its first attempt, so it is not
        // counted in files.
        if (data::model().setImage(bytes, 0) != data::DataModel::ImageResult::Ok) break;
        std::vector<std::string> texts;
        // Counts the files whose key fields can be taken straight from the record line, once per
        // file.
        if (set == 0 && !barcodes && data::model().extractFields(0, {28, 22}, texts)) ++readFromLines;
        data::SortRecords(data::model(), keys);
        const auto declared = order();
        // ...and once with every record parsed whole.
        data::RecordHook producers = [](data::DataModel& model, const data::ParsedRecord& record) {
          RunProducers(model.fields(), record, model.version(), CurrentContext());
        };
        data::setProducerHook(producers);
        data::setValueTestHook([](data::DataModel& model, const data::ParsedRecord& record) {
          // A kind without a value-test group gets no preparation, as with a negative group from
          // GroupFor.
          int group = valuetest::GroupFor(record.kind, model.version(), record.kaloVersion);
          if (group < 0) return;
          valuetest::PrepareFields(valuetest::GroupLayout(group), model.fields(), valuetest::PrepareMode::Copy);
        });
        ASSERT_EQ(data::model().setImage(bytes, 0), data::DataModel::ImageResult::Ok);
        data::SortRecords(data::model(), keys);
        EXPECT_EQ(declared, order()) << path << " first key " << keys[0].field << " barcodes " << barcodes;
        if (set == 0 && !barcodes) ++files;
      }
  }
  // TearDown only removes the producer hook, so the value-test hook is removed here.
  data::setValueTestHook(nullptr);
  // At least ten demo files must have loaded, so the comparison covers more than a few layouts.
  EXPECT_GE(files, 10);
  EXPECT_GE(readFromLines, 4);  // the LUXATOR 5, KALORIN and DORANEX4 files
}

}  // namespace
}  // namespace report::producers
