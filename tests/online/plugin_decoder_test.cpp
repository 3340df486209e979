#include <gtest/gtest.h>

#include "online/decoders.h"
#include "online/plugin_record.h"
#include "online_test_support.h"

namespace online {
namespace {

class PluginDecoderTest : public testing::OnlineTest {
 protected:
  // Returns what the decoder reports: a slot index, or -1 when the record changes nothing.
  int apply(const PluginValues& v, RecordFormat f = RecordFormat::Rzth, int version = 48, char letter = 'E',
            bool questionMode = false) {
    return AnalyzePluginData3(link, decoder, dlg, encodePluginRecord(packPluginValues(v, f, version, letter)),
                              questionMode);
  }
  // A live RZTH record of a class I appliance on a plug with the PE test done.
  static PluginValues live(int type) {
    PluginValues v;
    v.serial = 1234;
    v.type = type;
    v.peTestDone = true;
    v.peReachable = true;
    v.phases = 1;  // "3, N, PE"
    return v;
  }
  const std::string& field(int f) { return dlg.record.get(f); }

  LinkState link;
  DecoderState decoder;
  GuidedTestState dlg;
};

TEST_F(PluginDecoderTest, UpdateWarningFollowsTheFirmwareVersionOncePerDialog) {
  struct Case {
    RecordFormat format;
    int version;
    char letter;
    bool warns;
  } cases[] = {
      {RecordFormat::Rzth, 47, 'Z', true},         {RecordFormat::Rzth, 48, 'D', true},
      {RecordFormat::Rzth, 48, 'E', false},        {RecordFormat::Rzth, 48, 'e', false},
      {RecordFormat::Rzth, 49, 'A', false},        {RecordFormat::RztVersioned, 41, 'A', true},
      {RecordFormat::RztVersioned, 42, ' ', false}, {RecordFormat::RztLower, 0, 0, true},
      {RecordFormat::RztPlain, 0, 0, true},
  };
  // Resetting dlg for each case also resets the once-per-dialog flag, and two identical records
  // show at most one warning. An RZTH below 48E warns, with the letter's case ignored, and a
  // versioned RZT below 42 warns. Both unversioned RZT formats always warn.
  for (const auto& c : cases) {
    GuidedTestState fresh;
    dlg = fresh;
    size_t before = host.shown().size();
    apply(live(0), c.format, c.version, c.letter);
    apply(live(0), c.format, c.version, c.letter);
    EXPECT_EQ(host.shown().size() - before, c.warns ? 1u : 0u) << c.version << c.letter;
  }
  ASSERT_FALSE(host.shown().empty());
  EXPECT_EQ(host.shown().back(), kUpdateWarning);
}

TEST_F(PluginDecoderTest, DifferentialCurrentIsTakenOnceFourReadingsAgree) {
  // Raw Idiff is in hundredths of a mA. Each reading is within 10 of the one before, so the
  // fourth, 104, is taken as '1.04 mA'; the first three leave the field empty.
  int raws[] = {100, 105, 103, 104};
  for (int i = 0; i < 4; ++i) {
    PluginValues v = live(12);
    v.idiff = raws[i];
    apply(v);
    if (i < 3) {
      EXPECT_EQ(field(19), "") << i;
    }
  }
  EXPECT_EQ(field(19), "1.04 mA");
  EXPECT_TRUE(traced("RZT-> IdifStab (104 vs 103)"));
  EXPECT_TRUE(traced(" = 4 Stabilized\r\n"));

  // A jump of more than 10 starts the count again.
  PluginValues v = live(12);
  // 120 is 16 above the last 104, so the count starts again at 1.
  v.idiff = 120;
  apply(v);
  EXPECT_TRUE(traced("RZT-> IdifStab (120 vs 104) > 10!"));
  EXPECT_EQ(dlg.holds.idiffCount, 1);
}

TEST_F(PluginDecoderTest, ClassTwoNeverFillsRslOrIdiff) {
  // The clock moves 4000 ms between records, past the settling time, so only the class II rule
  // keeps Rsl and Idiff out.
  clock.advance(10000);
  for (int type : {5, 5, 12, 12, 12, 12, 12}) {
    PluginValues v = live(type);
    v.classII = true;
    v.rsl = 100;
    v.idiff = 50;
    apply(v);
    clock.advance(4000);
  }
  EXPECT_EQ(field(3), "");
  EXPECT_EQ(field(19), "");
  EXPECT_TRUE(dlg.classII);
  EXPECT_EQ(link.cache[kCacheClass], 1);
  EXPECT_TRUE(traced("RZT-> Rsl not used in K2\r\n"));
  EXPECT_TRUE(traced("RZT-> Idiff not used in K2\r\n"));
}

TEST_F(PluginDecoderTest, RslWaitsForSettlingAndKeepsTheHighestValue) {
  // Raw Rsl is in thousandths of an ohm. The first reading only starts the settling time, and
  // after 3001 ms the same 150 is taken. The later 120 is lower and ignored, while the type-6
  // connection reading of 180 is higher and replaces it, in the live text too.
  PluginValues v = live(5);
  v.rsl = 150;
  apply(v);  // starts the settling time
  EXPECT_EQ(field(3), "");
  EXPECT_TRUE(traced("##2 rsl SKIP2\r\n"));
  clock.advance(3001);
  apply(v);
  EXPECT_EQ(field(3), "0.150 Ohm");
  v.rsl = 120;
  apply(v);
  EXPECT_EQ(field(3), "0.150 Ohm");
  v.type = 6;  // the second position is higher; the RZTH reports it as its connection reading
  v.rslConnection = 180;
  apply(v);
  EXPECT_EQ(field(3), "0.180 Ohm");
  EXPECT_EQ(dlg.liveText[kSlotRsl], "0.180");
}

TEST_F(PluginDecoderTest, AnOpenLeadIsNotTakenAsTheFirstRsl) {
  // With firstArrival preset, readings are taken without the settling wait, so only the open-lead
  // rule is under test.
  dlg.holds.firstArrival = {1, 1, 1, 1};
  PluginValues v = live(5);
  // A first Rsl of 4500 is refused while no value is held. The call still reports the Rsl slot,
  // but the voltage in the same record is not written either.
  v.rsl = 4500;
  v.voltageL1 = 230;
  EXPECT_EQ(apply(v), kSlotRsl);
  EXPECT_EQ(field(3), "");
  EXPECT_EQ(field(281), "");  // the rest of the record waits too
  EXPECT_TRUE(traced("##2 rsl SKIP1 [0]\r\n"));
  v.rsl = 200;
  apply(v);
  EXPECT_EQ(field(3), "0.200 Ohm");
  EXPECT_EQ(field(281), "230 V");
  v.rsl = 4500;  // once a value is held, a high one counts
  apply(v);
  EXPECT_EQ(field(3), "4.500 Ohm");
}

TEST_F(PluginDecoderTest, InsulationResistanceKeepsTheLowestValue) {
  PluginValues v = live(7);
  // Raw insulation is in hundredths of a MOhm. Of 500, 300 and 400 the lowest stays, as '3.00
  // MOhm', and 4095 is read as no value.
  for (int raw : {500, 300, 400}) {
    v.riso = raw;
    apply(v);
  }
  EXPECT_EQ(field(7), "3.00 MOhm");
  v.riso = 4095;  // no value
  apply(v);
  EXPECT_EQ(field(7), "3.00 MOhm");
}

TEST_F(PluginDecoderTest, SinglePhaseKeepsOnlyTheL1Quantities) {
  PluginValues v = live(0);
  v.voltageL1 = 230, v.voltageL2 = 231, v.voltageL3 = 232;
  v.currentL1 = 15, v.currentL2 = 16, v.currentL3 = 17;
  v.powerL1 = 300, v.powerL2 = 310, v.powerL3 = 320;
  v.rotationRight = true;
  // phases 0 selects list entry 1. Only L1's voltage, current (in tenths of an ampere) and power
  // are written, and no rotation is shown.
  v.phases = 0;  // list entry 1: "1, N, PE"
  apply(v);
  EXPECT_EQ(dlg.phasesIndex, 1);
  EXPECT_EQ(field(324), "1, N, PE");
  EXPECT_EQ(field(281), "230 V");
  EXPECT_EQ(field(280), "1.5 A");
  EXPECT_EQ(field(282), "300 W");
  for (int f : {283, 284, 285, 286, 287, 288}) EXPECT_EQ(field(f), "") << f;
  EXPECT_EQ(field(273), "");  // no rotation field on a single phase

  // With three phases the L2 and L3 fields fill, and the right rotation shows as 'R'.
  v.phases = 1;  // "3, N, PE"
  apply(v);
  EXPECT_EQ(field(284), "231 V");
  EXPECT_EQ(field(287), "232 V");
  EXPECT_EQ(field(286), "1.7 A");
  EXPECT_EQ(field(273), "R");
}

TEST_F(PluginDecoderTest, MaxBoxKeepsTheHighestPhaseValue) {
  // With maxBox on, 1.0 A after 1.5 A keeps 1.5 A; with it off, the latest reading is shown.
  PluginValues v = live(0);
  v.currentL1 = 15;
  apply(v);
  v.currentL1 = 10;
  apply(v);
  EXPECT_EQ(field(280), "1.5 A");
  dlg.maxBox = false;
  apply(v);
  EXPECT_EQ(field(280), "1.0 A");
}

TEST_F(PluginDecoderTest, ConfigurationOfTheTesterReachesDialogAndCache) {
  PluginValues v = live(0);
  v.serial = 1234;
  // Connection 1 with peNotConfirmed leaves field 332 empty and traces the correction. Heating 15,
  // cross-section 9 and length 3 become list indices 15, 7 and 3. The link cache stores the same
  // indices, along with the tester kind and the expected serial.
  v.connection = 1;
  v.heating = 15;
  v.length = 3;
  v.crossSection = 9;
  v.mainsPePassed = true;
  v.peNotConfirmed = true;
  EXPECT_EQ(apply(v), kSlotRsl);
  EXPECT_EQ(field(275), "73Q40212/34");
  EXPECT_EQ(field(272), "X");
  EXPECT_EQ(field(360), "X");
  EXPECT_EQ(field(323), "Stecker > 16A");
  EXPECT_EQ(field(332), "");  // the RZTH on a plug below 16 A cannot have tested the mains PE
  EXPECT_TRUE(traced("RZTH-> RZTS corrected to 0!\r\n"));
  EXPECT_EQ(field(215), "");
  EXPECT_EQ(dlg.heatingIndex, 15);
  EXPECT_EQ(field(203), "20.0 kW");
  EXPECT_EQ(dlg.crossSectionIndex, 7);
  EXPECT_EQ(field(325), "16,0 qmm");
  EXPECT_EQ(dlg.peLengthIndex, 3);
  EXPECT_EQ(field(201), "27.5 m");
  EXPECT_EQ(link.testerKind, kTesterRzth);
  EXPECT_EQ(link.cache[kCachePe], 1);
  EXPECT_EQ(link.cache[kCacheConnection], 1);
  EXPECT_EQ(link.cache[kCacheHeating], 15);
  EXPECT_EQ(link.cache[kCachePhases], 1);
  EXPECT_EQ(link.cache[kCacheLength], 3);
  EXPECT_EQ(link.cache[kCacheCrossSection], 7);
  EXPECT_EQ(link.cache[kCacheInspection], 4);  // PE reachable
  EXPECT_EQ(decoder.expectedSerial, 1234);

  // Connection 2 is written as a fixed connection, with 332 set to 'RZTS' and 215 to '0'. Heating
  // 23 lies past the list and falls back to index 0.
  v.connection = 2;
  v.peNotConfirmed = false;
  v.heating = 23;  // beyond the list
  apply(v);
  EXPECT_EQ(field(323), "Festanschluss");
  EXPECT_EQ(field(332), "RZTS");
  EXPECT_EQ(field(215), "0");
  EXPECT_EQ(dlg.heatingIndex, 0);

  // Back on connection 0, heating 15 is capped at index 10.
  v.connection = 0;
  v.heating = 15;  // a plug below 16 A allows at most 12 kW
  apply(v);
  EXPECT_EQ(dlg.heatingIndex, 10);

  v.connection = 3;  // the RZT knows only "Stecker" and "Fest"
  // The same values sent as a versioned RZT record turn connection 3 into 'Stecker'. They also
  // change the text in 275, leave 360 empty and switch the link to the RZT kind.
  apply(v, RecordFormat::RztVersioned, 45, 'A');
  EXPECT_EQ(field(323), "Stecker");
  EXPECT_EQ(field(275), "73Q40112/34");
  EXPECT_EQ(field(360), "");
  EXPECT_EQ(link.testerKind, kTesterRzt);
}

TEST_F(PluginDecoderTest, SameRecordTwiceReportsNoChange) {
  PluginValues v = live(0);
  v.voltageL1 = 230;
  EXPECT_EQ(apply(v), kSlotRsl);
  EXPECT_TRUE(dlg.dataChanged);
  // An identical second record changes no field and reports -1.
  EXPECT_EQ(apply(v), -1);
}

TEST_F(PluginDecoderTest, NewTestOnTheTesterClearsValuesAndHolds) {
  dlg.holds.firstArrival = {1, 1, 1, 1};
  PluginValues v = live(5);
  v.rsl = 200;
  apply(v);
  ASSERT_EQ(field(3), "0.200 Ohm");
  dlg.record.set(226, "1");
  dlg.record.set(240, "defect");
  dlg.askCooker = false;
  // A type-3 record clears the record values, including 226 and 240. It also sets the Rsl hold
  // back to -1, sets askCooker again and puts the measurement phase at -1, so a lower Rsl counts
  // afterwards.
  apply(live(3));
  EXPECT_EQ(field(3), "");
  EXPECT_EQ(field(226), "");
  EXPECT_EQ(field(240), "");
  EXPECT_EQ(dlg.holds.rsl[0], -1.0);
  EXPECT_TRUE(dlg.askCooker);
  EXPECT_EQ(dlg.measurementPhase, -1);
  v.rsl = 100;  // a lower value now counts
  apply(v);
  EXPECT_EQ(field(3), "0.100 Ohm");
}

TEST_F(PluginDecoderTest, StoredRecordsNeedNoSettling) {
  PluginValues v = live(0);
  // A record from memory is taken whole and at once, without settling or a PE test. Rsl, touch
  // current, Idiff and insulation all fill, no current slot is set, and askCooker is cleared.
  v.memory = true;
  v.peTestDone = false;
  v.rsl = 250;
  v.touchCurrent = 120;
  v.idiff = 30;
  v.riso = 800;
  EXPECT_EQ(apply(v), kSlotRsl);
  EXPECT_EQ(dlg.currentSlot, -1);
  EXPECT_EQ(field(3), "0.250 Ohm");
  EXPECT_EQ(field(13), "0.120 mA");
  EXPECT_EQ(field(19), "0.30 mA");
  EXPECT_EQ(field(7), "8.00 MOhm");
  EXPECT_FALSE(dlg.askCooker);
}

TEST_F(PluginDecoderTest, TouchCurrentWaitsForThePeTestAndSettles) {
  PluginValues v = live(8);
  v.touchCurrent = 250;
  // The touch current is refused until the PE test is done, then again until 3001 ms of settling
  // have passed; each refusal writes its own trace line.
  v.peTestDone = false;
  apply(v);
  EXPECT_TRUE(traced("RZT-> Is not taken\r\n"));
  v.peTestDone = true;
  apply(v);
  EXPECT_TRUE(traced("RZT-> Is not taken2\r\n"));
  EXPECT_EQ(field(13), "");
  clock.advance(3001);
  apply(v);
  EXPECT_EQ(field(13), "0.250 mA");
}

TEST_F(PluginDecoderTest, ResetBitForgetsTheRunningMeasurement) {
  dlg.holds.firstArrival = {1, 1, 1, 1};
  PluginValues v = live(8);
  v.touchCurrent = 250;
  apply(v);
  ASSERT_EQ(field(13), "0.250 mA");
  // The reset bit empties the touch-current hold, so the new 0 is held and written instead of the
  // earlier 250 being kept.
  v.reset = true;
  v.touchCurrent = 0;
  apply(v);
  EXPECT_EQ(dlg.holds.is[0], 0.0);  // forgotten, then the new reading held
  EXPECT_EQ(field(13), "0.000 mA");
}

TEST_F(PluginDecoderTest, ConnectionDecidesWhichQuantitiesAreValid) {
  // Four records per case let Idiff stabilise, and power needs both current and voltage. On the
  // RZTH, fixed connection 2 drops all three groups unless the Idiff clamp is on, which keeps
  // Idiff and currents. On the versioned RZT on connection 0, an Idiff clamp keeps only Idiff and
  // an IL clamp keeps only currents, while connection 1 drops all.
  struct Case {
    RecordFormat format;
    int connection;
    bool idiffClamp, ilClamp;
    bool idiff, currents, voltages;
  } cases[] = {
      {RecordFormat::Rzth, 0, false, false, true, true, true},
      {RecordFormat::Rzth, 2, false, false, false, false, false},
      {RecordFormat::Rzth, 2, true, false, true, true, false},  // the RZTH's IL clamp follows the IDIFF clamp
      {RecordFormat::Rzth, 3, true, false, false, true, false},
      {RecordFormat::RztVersioned, 0, false, false, true, true, true},
      {RecordFormat::RztVersioned, 0, true, false, true, false, false},
      {RecordFormat::RztVersioned, 0, false, true, false, true, false},
      {RecordFormat::RztVersioned, 1, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    GuidedTestState fresh;
    dlg = fresh;
    dlg.holds.firstArrival = {1, 1, 1, 1};
    dlg.maxBox = false;
    // expectedSerial goes back to -1 because the decoder stores the serial of the records it
    // reads.
    decoder.expectedSerial = -1;
    PluginValues v = live(12);
    v.connection = c.connection;
    v.idiffClamp = c.idiffClamp;
    v.ilClamp = c.ilClamp;
    v.idiff = 50;
    v.currentL1 = 15;
    v.voltageL1 = 230;
    v.powerL1 = 345;
    for (int i = 0; i < 4; ++i) apply(v, c.format, 45, 'A');
    std::string label = std::to_string(c.connection) + (c.idiffClamp ? " idiff-clamp" : "") + (c.ilClamp ? " il-clamp" : "");
    EXPECT_EQ(dlg.record.hasText(19), c.idiff) << label;
    EXPECT_EQ(dlg.record.hasText(280), c.currents) << label;
    EXPECT_EQ(dlg.record.hasText(281), c.voltages) << label;
    EXPECT_EQ(dlg.record.hasText(282), c.currents && c.voltages) << label;
  }
}

TEST_F(PluginDecoderTest, DecimalsOfCurrentsAndTemperaturesFollowTheFirmware) {
  struct Case {
    RecordFormat format;
    int version;
    const char* current;
    const char* t1;
  } cases[] = {
      {RecordFormat::Rzth, 48, "1.5 A", "21.5 \xB0" "C"},
      {RecordFormat::RztVersioned, 44, "1.5 A", "21.5 \xB0" "C"},
      {RecordFormat::RztVersioned, 45, "15 A", "21.5 \xB0" "C"},
      {RecordFormat::RztLower, 0, "1.5 A", ""},
      {RecordFormat::RztPlain, 0, "0.15 A", ""},
  };
  for (const auto& c : cases) {
    GuidedTestState fresh;
    dlg = fresh;
    PluginValues v = live(0);
    // Raw current 15 reads as 1.5 A on RZTH 48 and RZT 44, 15 A on RZT 45, 1.5 A in the lower-case
    // format and 0.15 A in the plain one. The first temperature, 215, reads as 21.5 °C only in the
    // versioned formats.
    v.currentL1 = 15;
    v.temperatures = {215, 9900, 100};
    apply(v, c.format, c.version, 'E');
    EXPECT_EQ(field(280), c.current) << c.version;
    EXPECT_EQ(field(355), c.t1) << c.version;
  }
  // The RZTH has no third temperature and reads above 989.9 degrees as none.
  EXPECT_EQ(field(357), "");
}

TEST_F(PluginDecoderTest, RztReportsThePassedInsulationOfAClassTwoAppliance) {
  PluginValues v = live(7);
  v.classII = true;
  // On a versioned RZT, a class II appliance with the insulation pass shows '>2' in field 7;
  // without the pass the field is emptied.
  v.insulationPass = true;
  apply(v, RecordFormat::RztVersioned, 45, 'A');
  EXPECT_EQ(field(7), ">2");
  v.insulationPass = false;
  apply(v, RecordFormat::RztVersioned, 45, 'A');
  EXPECT_EQ(field(7), "");
}

TEST_F(PluginDecoderTest, TesterAnswersTheCookerQuestionItself) {
  dlg.questionState = 0;
  PluginValues v = live(0);
  // In question mode, the tester's own cooker question returns -1 and sets questionState to 50.
  // Its answer then moves it to 100, sets cooker and sets bit 0x40 in the inspection cache.
  v.cookerQuestion = true;
  EXPECT_EQ(apply(v, RecordFormat::Rzth, 48, 'E', true), -1);
  EXPECT_EQ(dlg.questionState, 50);
  v.cookerQuestion = false;
  v.cooker = true;
  apply(v, RecordFormat::Rzth, 48, 'E', true);
  EXPECT_EQ(dlg.questionState, 100);
  EXPECT_TRUE(dlg.cooker);
  EXPECT_EQ(link.cache[kCacheInspection] & 0x40, 0x40);
}

TEST_F(PluginDecoderTest, InstallationPeIsShownWhileItsMeasurementRuns) {
  PluginValues v = live(21);
  // A type-21 record shows its installation PE as info, raw 456 becoming 0.456 Ohm; the next
  // record of another type removes it.
  v.peInstallation = 456;
  apply(v);
  ASSERT_TRUE(dlg.peInstallationInfo);
  EXPECT_EQ(*dlg.peInstallationInfo, "PE-Anlage = 0.456 Ohm");
  apply(live(0));
  EXPECT_FALSE(dlg.peInstallationInfo);
}

}  // namespace
}  // namespace online
