// The simulator's description files: what they say and the mistakes they report with the line.
#include <gtest/gtest.h>

#include "tools/testersim/description.h"
#include "tools/testersim/image_encoder.h"

namespace {

using testersim::ValueSpec;

// One description covers the tester, a quoted id with escaped quotes, a repeated record, three
// kinds of item values and a text line.
TEST(Description, RecordsItemsValuesAndRepeats) {
  std::string error;
  // Anything after an unquoted # is a comment; "repeat 3" turns the record into three equal
  // records.
  auto d = testersim::parseDescription(
      "# comment\ntester C\nid \"IDN0=KALORIN C \\\"x\\\"\"\n"
      "record 7 \"Bad oben\" 05.06.95 09:05 repeat 3   # three copies\n"
      "item 4 @30A >0.0285 text \"RCD\"\n"
      "item 6 \"#a:b\" # three characters, quoted\nitem 2 - =1234A3\n"
      "textline \"WERTE0=14, 2.300E+02V\"\n",
      &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->model, testersim::Model::KalorinC);
  EXPECT_EQ(d->id, "IDN0=KALORIN C \"x\"");
  ASSERT_EQ(d->records.size(), 3u);
  for (const auto& r : d->records) {
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.name, "Bad oben");
    // Each two-digit field is kept as the hex digits of a byte, so 95 becomes 0x95 and 05 becomes
    // 0x05.
    EXPECT_EQ(r.date[2], 0x95);
    EXPECT_EQ(r.time[1], 0x05);
    ASSERT_EQ(r.items.size(), 3u);
  }
  const auto& item = d->records[2].items[0];
  EXPECT_EQ(item.kind, 4);
  EXPECT_EQ(item.text, "RCD");
  // "@30A" gives a nominal value of 30 whose raw bytes start with 'A'; ">0.0285" marks the next
  // value as over range.
  EXPECT_EQ(item.values[0].kind, ValueSpec::Kind::Nominal);
  EXPECT_EQ(item.values[0].nominal, 30);
  EXPECT_EQ(item.values[0].raw[0], 'A');
  EXPECT_TRUE(item.values[1].overRange);
  ASSERT_EQ(d->records[0].items[1].values.size(), 1u);
  // Inside quotes # is not a comment, so "#a:b" stays one Chars value.
  EXPECT_EQ(d->records[0].items[1].values[0].kind, ValueSpec::Kind::Chars);
  // "-" is a missing value; "=1234A3" gives the raw bytes 0x12, 0x34, 0xA3.
  EXPECT_EQ(d->records[0].items[2].values[0].kind, ValueSpec::Kind::NoValue);
  EXPECT_EQ(d->records[0].items[2].values[1].raw[2], 0xA3);
  EXPECT_EQ(d->textLines.size(), 1u);
}

// Each error names the line where parsing stopped; a null error means the text must parse.
TEST(Description, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"tester 205", "line 1: unknown tester '205'"},
      {"item 1 2", "line 1: item before any record"},
      {"record 1 \"a\" 32.13.2005 14:30\n", nullptr},  // dates are stored as written
      {"record 1 \"a\" 1.2.2005\n", "line 1: record needs a number 0..255, a name, a date and a time"},
      {"record 1 \"a\" 1.2.2005 25:61:00", "line 1: bad time '25:61:00'"},
      {"record 1 a 1.2.5 1:2\nitem 1 1e400", "line 2: bad value '1e400'"},
      {"record 1 a 1.2.5 1:2\nitem 1 -5", "line 2: bad value '-5'"},
      {"record 1 a 1.2.5 1:2\nitem 1 nan", "line 2: bad value 'nan'"},
      {"record 1 a 1.2.5 1:2\nitem 16", "line 2: item needs a kind 1..15"},
      {"record 1 a 1.2.5 1:2\nitem 1 text \"sixteen chars!!!\"", "line 2: item text longer than 15 bytes"},
      {"id \"open", "line 1: missing closing quote"},
      {"frobnicate", "line 1: unknown statement 'frobnicate'"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto d = testersim::parseDescription(c.text, &error);
    if (c.error) {
      EXPECT_FALSE(d) << c.text;
      EXPECT_EQ(error, c.error) << c.text;
    } else {
      EXPECT_TRUE(d) << c.text << ": " << error;
    }
  }
}

// These descriptions parse, but the encoder for the chosen tester refuses what its memory cannot
// hold.
TEST(Encoder, ReportsWhatTheTesterCannotStore) {
  std::string error;
  auto d = testersim::parseDescription("tester 204\nrecord 1 a 1.1.5 1:1\nitem 9 1", &error);
  ASSERT_TRUE(d);
  EXPECT_FALSE(testersim::encode204Image(*d, false, &error));
  EXPECT_EQ(error, "the 204 has no item kind 9");
  // This case only checks that encoding fails, not its message.
  d = testersim::parseDescription("tester 204\nrecord 1 a 1.1.5 1:1\nitem 2 1 2 3 4", &error);
  EXPECT_FALSE(testersim::encode204Image(*d, false, &error));
  d = testersim::parseDescription("tester C\nrecord 1 a 1.1.5 1:1\nitem 4 30", &error);
  EXPECT_FALSE(testersim::encodeModelCImage(*d, &error));  // a number where the nominal current goes
  // 5000 copies of the record are more than the KALORIN C image can take.
  d = testersim::parseDescription("tester C\nrecord 1 a 1.1.5 1:1 repeat 5000\nitem 8 1 2 3", &error);
  ASSERT_TRUE(d);
  EXPECT_FALSE(testersim::encodeModelCImage(*d, &error));
  EXPECT_EQ(error, "the records do not fit into the tester's memory");
}

}  // namespace
