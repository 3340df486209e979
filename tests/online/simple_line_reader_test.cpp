// The line reader of the simple reading dialog: the three LUXATOR 5 layouts, a record taken only
// on its second arrival in a row, the address filter, and the NANOVEX lines.
#include <gtest/gtest.h>

#include "online/simple_line_reader.h"

namespace online {
namespace {

// One parameter set holds the layout, the chunks fed as separate reads, the slot returned by the
// last read, and the field expected to hold value. A valueField of zero skips the value check.
struct ReaderCase {
  const char* name;
  SimpleLayout layout;
  std::vector<std::string> chunks;  // what the port delivers, one read each
  int slot;                         // of the last read
  int valueField;
  const char* value;
};

class SimpleLineReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(SimpleLineReaderTest, Reads) {
  const ReaderCase& c = GetParam();
  SimpleLineReader reader;
  reader.layout = c.layout;
  SimpleReadingState s;
  int slot = -1;
  bool purge = false;
  // Only the slot of the last chunk is kept, so earlier reads may return anything.
  for (const auto& chunk : c.chunks) slot = reader.takeBytes(s, chunk, &purge);
  EXPECT_EQ(slot, c.slot);
  if (c.valueField) {
    EXPECT_EQ(s.record.get(c.valueField), c.value);
  }
}

// A line counts only when it arrives twice in a row: a single line, alternating lines, or a line
// too short all give -1. Lines split across reads, or noise between lines, still join into whole
// records. Slot 0 fills field 3 in Ohm, slot 1 field 7 in MOhm, slot 2 field 11 in mA, and slot 3
// field 13. The name member becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SimpleLineReaderTest,
    testing::Values(
        ReaderCase{"RadioTwice", SimpleLayout::RadioWithAddress, {"A07012300\r\n", "A07012300\r\n"}, 0, 3, "1.23 Ohm"},
        ReaderCase{"RadioOnce", SimpleLayout::RadioWithAddress, {"A07012300\r\n"}, -1, 3, ""},
        ReaderCase{"RadioAlternating", SimpleLayout::RadioWithAddress,
                   {"A07012300\r\n", "A07045600\r\n", "A07012300\r\n", "A07045600\r\n"}, -1, 3, ""},
        ReaderCase{"RadioInPieces", SimpleLayout::RadioWithAddress, {"A0701", "2300\r\nA07", "012300\r\n"}, 0, 3,
                   "1.23 Ohm"},
        ReaderCase{"RadioNoiseBetween", SimpleLayout::RadioWithAddress, {"A07012300\r\nxyz\x01", "A07012300\r\n"}, 0, 3,
                   "1.23 Ohm"},
        ReaderCase{"ShortRecordGivesNothing", SimpleLayout::RadioWithAddress, {"A070\r\n", "A070\r\n"}, -1, 3, ""},
        ReaderCase{"TouchCurrentThreeDecimals", SimpleLayout::RadioWithAddress, {"A07012350\r\n", "A07012350\r\n"}, 3,
                   13, "0.123 mA"},
        ReaderCase{"UnknownType", SimpleLayout::RadioWithAddress, {"A07012390\r\n", "A07012390\r\n"}, -1, 0, ""},
        ReaderCase{"Infrared", SimpleLayout::Infrared, {"Lxr530008000\r\n", "Lxr530008000\r\n"}, 1, 7, "30.00 MOhm"},
        ReaderCase{"InfraredWithoutHeader", SimpleLayout::Infrared, {"Abc530008000\r\n", "Abc530008000\r\n"}, -1, 7,
                   ""},
        ReaderCase{"Plain", SimpleLayout::Plain, {"30007\r\n", "30007\r\n"}, 2, 11, "30.00 mA"}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(SimpleLineReader, OnceAnAddressIsTakenOtherAddressesAreIgnored) {
  SimpleLineReader reader;
  SimpleReadingState s;
  bool purge = false;
  // The first pair of A07 lines is taken, sets the address filter to A07, and requests a purge
  // through the flag.
  reader.takeBytes(s, "A07012300\r\n", &purge);
  EXPECT_EQ(reader.takeBytes(s, "A07012300\r\n", &purge), 0);
  EXPECT_TRUE(purge);
  EXPECT_EQ(reader.addressFilter, "A07");
  reader.takeBytes(s, "A09099980\r\n", &purge);
  // A09 is refused even when repeated, and field 7 stays empty.
  EXPECT_EQ(reader.takeBytes(s, "A09099980\r\n", &purge), -1);
  EXPECT_EQ(s.record.get(7), "");
  reader.takeBytes(s, "a07099980\r\n", &purge);  // the address compares in any case
  EXPECT_EQ(reader.takeBytes(s, "a07099980\r\n", &purge), -1);  // lower-case letters are not kept
  reader.takeBytes(s, "A07099980\r\n", &purge);
  // The digits 0999 with type 8 give 9.99 MOhm in field 7 and slot 1.
  EXPECT_EQ(reader.takeBytes(s, "A07099980\r\n", &purge), 1);
  EXPECT_EQ(s.record.get(7), "9.99 MOhm");
}

TEST(SimpleLineReader, NanovexLines) {
  SimpleReadingState s;
  s.nanovex = true;
  SimpleLineReader reader;
  bool purge = false;
  // takeBytes skips the leading xx and parses the line, returning slot 0 for RSLF, 1 for RISO and
  // 3 for IBER. An unknown name or a line cut short returns -1.
  EXPECT_EQ(reader.takeBytes(s, "xxNANOVEX PRO USB;F:023405 044;2;RSLF; 0.22OHM; 212.mA;1; \r\n", &purge), 0);
  EXPECT_EQ(s.record.get(3), "0.22 Ohm");
  // The RSLF line also sets nanovexRslLimit, here to 1.0.
  EXPECT_DOUBLE_EQ(s.nanovexRslLimit, 1.0);
  EXPECT_EQ(SimpleLineReader::ParseNanovexLine(s, "NANOVEX PRO USB;F:023405 044;3;RISO;>9.99MOHM; 536.V;1; \r\n"), 1);
  EXPECT_EQ(s.record.get(7), "9.99 MOhm");
  EXPECT_EQ(SimpleLineReader::ParseNanovexLine(s, "NANOVEX PRO USB;F:023405 044;5;IBER; 0.04mA; ----;1;\r\n"), 3);
  EXPECT_EQ(SimpleLineReader::ParseNanovexLine(s, "NANOVEX PRO USB;F:023405 044;5;XXXX; 0.04mA; ----;1;\r\n"), -1);
  EXPECT_EQ(SimpleLineReader::ParseNanovexLine(s, "NANOVEX PRO USB;F:023405 044;5;IBER; ----\r\n"), -1);
  s.nanovex = false;  // only in NANOVEX mode
  EXPECT_EQ(SimpleLineReader::ParseNanovexLine(s, "NANOVEX PRO USB;F:023405 044;4;IDIF; 0.14mA; ----;1;\r\n"), -1);
}

// Whatever arrives, the reader never takes more than its collection and never crashes.
TEST(SimpleLineReader, SurvivesArbitraryBytes) {
  SimpleLineReader reader;
  SimpleReadingState s;
  s.nanovex = true;
  std::string noise;
  // 7919 is odd, so i * 7919 masked to a byte runs through all 256 byte values in every 256 steps.
  for (int i = 0; i < 5000; ++i) noise.push_back(static_cast<char>((i * 7919) & 0xFF));
  bool purge = false;
  reader.takeBytes(s, noise, &purge);
  // A run of 300 CRs then 300 LFs follows. There is no assertion: the test passes if neither call
  // throws or crashes.
  reader.takeBytes(s, std::string(300, '\r') + std::string(300, '\n'), &purge);
}

}  // namespace
}  // namespace online
