/*
 * Checks MatchRecord, which finds one whole record in a receive buffer and reports its kind, and
 * checks the pack, encode and unpack functions for plug-in tester records. A fixed RZTH record is
 * the reference. It must match, unpack field by field, and be rebuilt from its values except for
 * two bits. The round trip then runs every format from values through encodePluginRecord,
 * MatchRecord and unpackPluginRecord and back to the same bytes.
 */
#include <gtest/gtest.h>

#include "online/plugin_record.h"
#include "online/record_matcher.h"

namespace online {
namespace {

// Reads two hex digits per byte and skips spaces. A trailing lone digit is ignored because the
// loop needs two characters, and std::stoi throws on a pair that is not hex.
std::string fromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') { ++i; continue; }
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    i += 2;
  }
  return out;
}

// An RZTH record as the tester sends it (firmware 48E, serial 1234, IDIFF measurement running).
const std::string kRzthFixture = fromHex(
    "52 5A 68 30 45 D2 24 E6 70 0E E5 F0 00 FF FF FF 64 A0 0F 59 C1 FF 3F FF 3F 7B 00 FF FF C8 01 FA 00 "
    "FF 0F 32 18 27 38 01 02 02 D7 00 CE FF 00 00 FA");

// Appends one byte computed by recordChecksum over the whole string, so "RZT" plus 29 bytes
// becomes a 33-byte record.
std::string withChecksum(std::string r) {
  r += static_cast<char>(recordChecksum(reinterpret_cast<const std::uint8_t*>(r.data()), r.size()));
  return r;
}

// For every kind, the matched bytes written to out equal the input, because these inputs hold
// nothing but the record.
TEST(MatchRecord, RecognisesEachKind) {
  struct Case {
    std::string bytes;
    int kind;
  } cases[] = {
      {"A070123" "00\r\n", kKindText},
      {"A99022010\r\n", kKindText},
      {"A==1234a?\r\n", kKindText},
      {withChecksum("RZT" + std::string(29, '\x11')), kKindRztOld},
      {withChecksum("RZt" + std::string(29, '\0')), kKindRztOld},
      {withChecksum("Rzt" + std::string(37, '\x7F')), kKindRzt},
      {kRzthFixture, kKindRzth},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(MatchRecord(c.bytes, &out), c.kind) << c.bytes;
    EXPECT_EQ(out, c.bytes);
  }
}

// Every damaged input must give kKindNone. MatchRecord accepts a null out when only the kind is
// wanted.
TEST(MatchRecord, RefusesDamagedRecords) {
  std::string badSum = kRzthFixture;
  // Raising the last byte by one breaks the checksum while keeping the length and header intact.
  badSum.back() = static_cast<char>(badSum.back() + 1);
  std::string cases[] = {
      badSum,
      kRzthFixture.substr(0, 48),                            // one byte short
      kRzthFixture + "x",                                    // does not end with the record
      "A07012X00\r\n",                                        // a letter among the digits
      "A07012300\n",                                          // no CR
      "A,70123 00\r\n",                                       // a comma in the address
      "A07012300\r\n" "A",                                    // text after the line end
      withChecksum("RZx" + std::string(29, '\x11')),         // unknown header
      std::string(),
  };
  for (const auto& c : cases) EXPECT_EQ(MatchRecord(c, nullptr), kKindNone) << c;
}

// Bytes ahead of a record are skipped, and out receives only the record itself, for both the
// binary and the text kinds.
TEST(MatchRecord, FindsRecordAfterStrayBytes) {
  std::string out;
  EXPECT_EQ(MatchRecord("13" + kRzthFixture, &out), kKindRzth);
  EXPECT_EQ(out, kRzthFixture);
  EXPECT_EQ(MatchRecord("xxA07012300\r\n", &out), kKindText);
  EXPECT_EQ(out, "A07012300\r\n");
}

// bit(byte, bit) reads single bits of the data bytes directly, alongside the accessors that decode
// the same bytes into values and flags.
TEST(PluginRecord, UnpacksTheRzthFixtureBitExactly) {
  auto r = unpackPluginRecord(kRzthFixture);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->format, RecordFormat::Rzth);
  EXPECT_EQ(r->version, 48);
  EXPECT_EQ(r->versionLetter, 'E');
  EXPECT_EQ(r->serial(), 1234);
  EXPECT_TRUE(r->rotationRight());  // reported in bit 5 by the RZTH
  EXPECT_FALSE(r->bit(1, 5));
  EXPECT_FALSE(r->peNotConfirmed());
  EXPECT_EQ(r->voltageL1(), 230);
  EXPECT_EQ(r->voltageL2(), 231);
  EXPECT_EQ(r->voltageL3(), 229);
  EXPECT_EQ(r->currentL1(), 15);
  EXPECT_EQ(r->currentL2(), 4095);
  EXPECT_EQ(r->currentL3(), 4095);
  EXPECT_EQ(r->idiff(), 100);
  EXPECT_EQ(r->touchCurrent(), 250);
  EXPECT_EQ(r->powerL1(), 345);
  EXPECT_EQ(r->bytes[15], 0x01);  // the top two bits are dropped
  EXPECT_EQ(r->powerL2(), 0x3FFF);
  EXPECT_EQ(r->rsl(), 123);
  EXPECT_EQ(r->rslConnection(), 0xFFFF);
  EXPECT_EQ(r->peInstallation(), 456);
  EXPECT_EQ(r->riso(), 250);
  EXPECT_EQ(r->risoLt(), 4095);
  EXPECT_FALSE(r->classII());
  EXPECT_FALSE(r->bit(30, 1));
  EXPECT_EQ(r->type(), 12);
  EXPECT_TRUE(r->peTestDone());
  EXPECT_FALSE(r->idiffClamp());
  EXPECT_TRUE(r->emcFilter());              // from bit 3 of data byte 31
  EXPECT_FALSE(r->bit(31, 3));
  EXPECT_TRUE(r->inspection());
  EXPECT_TRUE(r->insulationMeasurement());  // from bit 1 of data byte 32
  EXPECT_TRUE(r->peReachable());            // from bit 2 of data byte 32
  EXPECT_FALSE(r->insulationPass());
  EXPECT_TRUE(r->functionTest());
  EXPECT_EQ(r->connection(), 0);
  EXPECT_EQ(r->heating(), 7);
  EXPECT_EQ(r->phases(), 1);
  EXPECT_EQ(r->length(), 2);
  EXPECT_EQ(r->crossSection(), 2);
  EXPECT_EQ(r->temperature(0), 215);
  EXPECT_EQ(r->temperature(1), -50);
  EXPECT_EQ(r->temperature(2), 0);
}

// Packs the fixture's values as an RZTH record of firmware 48E and compares the encoding with the
// fixture byte for byte.
TEST(PluginRecord, EncodesTheFixtureFromItsValues) {
  PluginValues v;
  v.serial = 1234;
  v.rotationRight = true;
  v.voltageL1 = 230, v.voltageL2 = 231, v.voltageL3 = 229;
  v.currentL1 = 15, v.currentL2 = 4095, v.currentL3 = 4095;
  v.idiff = 100, v.touchCurrent = 250;
  v.powerL1 = 345, v.powerL2 = 0x3FFF, v.powerL3 = 0x3FFF;
  v.rsl = 123, v.peInstallation = 456, v.riso = 250, v.risoLt = 4095;
  v.type = 12;
  v.peTestDone = true, v.emcFilter = true, v.inspection = true, v.insulationMeasurement = true,
  v.peReachable = true, v.functionTest = true;
  v.heating = 7, v.phases = 1, v.length = 2, v.crossSection = 2;
  v.temperatures = {215, -50, 0};
  std::string encoded = encodePluginRecord(packPluginValues(v, RecordFormat::Rzth, 48, 'E'));
  // The fixture carries two bits the unpacking drops (power L1 top bits, class byte bit 1).
  std::string expected = kRzthFixture;
  // The data bytes begin five bytes into the wire record, so data byte 15 sits at offset 20. After
  // both patches, the checksum is recomputed over the 48 bytes before the last one.
  expected[5 + 15] = 0x01;
  expected[5 + 30] = 0x30;
  expected.back() = static_cast<char>(recordChecksum(reinterpret_cast<const std::uint8_t*>(expected.data()), 48));
  EXPECT_EQ(encoded, expected);
}

// Packs the same values in every format with firmware 45A, then encodes, matches and unpacks each
// one.
TEST(PluginRecord, RoundTripsEveryFormat) {
  PluginValues v;
  v.serial = 4001, v.voltageL1 = 400, v.voltageL2 = 401, v.voltageL3 = 399;
  v.currentL1 = 123, v.currentL2 = 124, v.currentL3 = 125, v.idiff = 77, v.touchCurrent = 4000;
  v.powerL1 = 1000, v.powerL2 = 2000, v.powerL3 = 16000, v.rsl = 999;
  v.classII = true, v.type = 29, v.touchableParts = true, v.idiffClamp = true, v.ilClamp = true,
  v.memory = true, v.cooker = true, v.reset = true, v.connection = 1, v.heating = 22, v.phases = 3,
  v.length = 6, v.crossSection = 7, v.temperatures = {1, 2, 3};
  struct Case {
    RecordFormat format;
    int kind;
    size_t length;
  } cases[] = {{RecordFormat::RztPlain, kKindRztOld, 33},
               {RecordFormat::RztLower, kKindRztOld, 33},
               {RecordFormat::RztVersioned, kKindRzt, 41},
               {RecordFormat::Rzth, kKindRzth, 49}};
  for (const auto& c : cases) {
    PluginRecord packed = packPluginValues(v, c.format, 45, 'A');
    std::string wire = encodePluginRecord(packed);
    // The wire lengths follow from the checksum helper's sizes: 3 + 29 + 1 = 33 for both older
    // formats, 3 + 37 + 1 = 41 for the versioned RZT, and 48 + 1 = 49 for RZTH.
    ASSERT_EQ(wire.size(), c.length);
    std::string out;
    EXPECT_EQ(MatchRecord(wire, &out), c.kind);
    auto back = unpackPluginRecord(wire);
    ASSERT_TRUE(back);
    if (c.kind == kKindRztOld) {
      // The older records carry no temperatures.
      for (size_t i = 37; i <= 42; ++i) packed.bytes[i] = 0;
    }
    EXPECT_EQ(back->bytes, packed.bytes) << static_cast<int>(c.format);
    // serialOfRecord must read 4001 back from the wire bytes of each kind.
    EXPECT_EQ(serialOfRecord(wire, c.kind), 4001);
  }
}

}  // namespace
}  // namespace online
