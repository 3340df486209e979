// The byte layout of data files: header, lines, tokens, OEM text and the writer.
#include <gtest/gtest.h>

#include <map>

#include "data/data_writer.h"
#include "data/file_layout.h"
#include "data/oem_text.h"

using namespace std::string_literals;

namespace {

// The fields of a record line as the reader sees them: number -> ANSI value, later tokens win.
std::map<int, std::string> fieldsOf(std::string_view line, int limit = data::kFieldLimit) {
  std::map<int, std::string> out;
  data::forEachToken(line, [&](std::string_view token) {
    auto t = data::parseToken(token);
    if (t && t->number >= 1 && t->number <= limit) out[t->number] = data::oemValueToAnsi(t->value);
  });
  return out;
}

TEST(Header, CodesVersionsAndVde0701X) {
  struct Case {
    std::string line;
    const char* code;  // nullptr: invalid
    std::string version;
  } cases[] = {
      {"VDE0100", "VDE0100", ""},
      {"VDE0101,4.01", "VDE0101", "4.01"},
      {"VDE0701,S4_1.2", "VDE0701", "S4_1.2"},
      {"VDE0701X,4.0 whatever", "VDE0701", ""},
      {"VDE0701Xabc", "VDE0701", ""},
      {"VDE0LX5,3.1", "VDE0LX5", "3.1"},
      {"VDE0204 ,1", "VDE0204", ""},  // no comma right after the code: no version
      {"VDE0101,5.0\tx", "VDE0101", "5.0"},  // version ends at the first byte below 0x20
      {"vde0100", nullptr, ""},
      {"VDE010", nullptr, ""},
      {"", nullptr, ""},
  };
  for (const auto& c : cases) {
    auto h = data::parseHeader(c.line);
    if (!c.code) {
      EXPECT_FALSE(h) << c.line;
      continue;
    }
    ASSERT_TRUE(h) << c.line;
    EXPECT_STREQ(h->type->code, c.code) << c.line;
    EXPECT_EQ(h->version, c.version) << c.line;
  }
  auto longVersion = data::parseHeader("VDE0101," + std::string(80, '7'));
  ASSERT_TRUE(longVersion);
  EXPECT_EQ(longVersion->version.size(), 49u);
}

TEST(Split, LineEndsOfEveryKindAndBlankLines) {
  std::string image = "VDE0701,4.0\r\n\r\n1,a\0\n\n\r2,b\0\r3,c"s;
  auto s = data::splitImage(image);
  ASSERT_TRUE(s.header);
  ASSERT_EQ(s.records.size(), 3u);
  EXPECT_EQ(image.substr(s.records[0].offset, s.records[0].length), "1,a\0"s);
  EXPECT_EQ(image.substr(s.records[1].offset, s.records[1].length), "2,b\0"s);
  EXPECT_EQ(image.substr(s.records[2].offset, s.records[2].length), "3,c");
}

TEST(Split, UnknownHeaderStopsAndRecordLimitHolds) {
  auto bad = data::splitImage("XYZ\r\n1,a\r\n");
  EXPECT_FALSE(bad.header);
  EXPECT_TRUE(bad.records.empty());
  EXPECT_FALSE(data::splitImage("\r\n\n\r").header);

  std::string many = "VDE0204\r\n";
  for (int i = 0; i < 12; ++i) many += "1,x\r\n";
  EXPECT_EQ(data::splitImage(many, 10).records.size(), 10u);
  EXPECT_EQ(data::splitImage(many, 10).droppedRecords, 2u);
}

TEST(Tokens, SemicolonAndNulSeparatorsGiveTheSameFields) {
  auto withNul = fieldsOf("27,ABC-1\0" "24,Bohrmaschine\0" "22,01.02.2005\0"s);
  auto withSemicolon = fieldsOf("27,ABC-1;24,Bohrmaschine;22,01.02.2005");
  EXPECT_EQ(withNul, withSemicolon);
  EXPECT_EQ(withNul.at(24), "Bohrmaschine");
}

TEST(Tokens, SyntaxAndRange) {
  auto f = fieldsOf(" 12 ,  Wert\0" "x,1\0" "13 x\0" "0,null\0" "501,weit\0" "7,\0" "12,neu\0" "14,a\tb\x01" "c\0"s);
  EXPECT_EQ(f.at(12), "neu");  // the later token replaces the earlier
  EXPECT_EQ(f.count(13), 0u);
  EXPECT_EQ(f.count(0), 0u);
  EXPECT_EQ(f.count(501), 0u);
  EXPECT_EQ(f.at(7), "");
  EXPECT_EQ(f.at(14), "a\tbc");  // TAB stays, other control bytes are dropped
  EXPECT_EQ(fieldsOf("501,weit", data::kExtendedFieldLimit).at(501), "weit");
}

TEST(Tokens, TwoSemicolonsMakeTheNextTokenUnreadable) {
  auto f = fieldsOf("1,a;;2,b;3,c");
  EXPECT_EQ(f.at(1), "a");
  EXPECT_EQ(f.count(2), 0u);  // the token reads ";2,b"
  EXPECT_EQ(f.at(3), "c");
  auto g = fieldsOf("1,a\0\0" "2,b"s);  // an empty NUL token is simply skipped
  EXPECT_EQ(g.at(2), "b");
}

TEST(Tokens, LongTokenIsCutAt260) {
  std::string line = "5," + std::string(300, 'x') + ";6,y";
  std::vector<std::string> tokens;
  data::forEachToken(line, [&](std::string_view t) { tokens.emplace_back(t); });
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].size(), 260u);
  EXPECT_EQ(tokens[1], "6,y");
}

// The fields a record parse reads in one pass are those of the tokens and their syntax: every
// number, value and ASCII flag, on lines that take the pass's own way and lines that do not
// (spaces, control bytes, long tokens, long digit runs, semicolons, high bytes, the line's end).
TEST(Tokens, FieldsInOnePassAreThoseOfTheTokens) {
  struct Field {
    int number;
    std::string value;
    bool ascii;
    bool operator==(const Field&) const = default;
  };
  const std::string lines[] = {
      "22,07.05.2019\0" "24,Stapler-Ladeger\x84t\0" "31,> 300 M\xEA\0\r\n"s,
      " 12 ,  Wert\0" "x,1\0" "13 x\0" "0,null\0" "501,weit\0" "7,\0" "12,neu\0" "14,a\tb\x01" "c\0"s,
      "1,a;;2,b;3,c;4,\t d;5,\x7F;6,\x80x"s,
      "0012,lead\0" "99999999999,big\0" "7,"s + std::string(257, 'v') + "\0" "8," + std::string(258, 'w') + "\0",
      std::string(300, '9') + ",digits\0" "9,x\0" + std::string(270, '1') + "\0" "3," + std::string(20, ' ') + "v",
      "5,a\x01\0" "6,\x1F\x1F\0" "\x02" "7,b\0" "8,c\x7F" "d;9,end-"s,
      "1,ab\r2,cd"s,
      ""s,
      "12,"s,
      "12"s,
  };
  for (const std::string& line : lines) {
    std::vector<Field> byTokens, inOnePass;
    data::forEachToken(line, [&](std::string_view token, bool ascii) {
      if (auto t = data::parseToken(token)) byTokens.push_back({t->number, std::string(t->value), ascii});
    });
    data::forEachField(line, [&](int number, std::string_view value, bool ascii) {
      inOnePass.push_back({number, std::string(value), ascii});
    });
    EXPECT_TRUE(byTokens == inOnePass) << line;
  }
}

TEST(OemText, FixedResultsAndCleanup) {
  struct Case {
    std::string oem, ansi;
  } cases[] = {
      {"12,3 M\xEA", "12,3 MOhm"},
      {"0,5 M\xA9", "0,5 MOhm"},
      {"\xE6" "A", "\xB5" "A"},
      {"\x80", "\x80"},
      {"\x85\x8A\xB0\xB1\xB2", "\xE0\xE8\xC0\xC8\xC7"},
      {"Pr\x81" "fger\x84t Gr\x94\xE1" "e", "Pr\xFC" "fger\xE4t Gr\xF6\xDF" "e"},
      {"0.3-", "0.3 "},
      {"-", "-"},
      {"a\x1F" "b\x7F" "c", "a b c"},
      {"x\x9F", "x "},  // the florin sign lands on 0x83, which becomes a space
  };
  for (const auto& c : cases) EXPECT_EQ(data::oemValueToAnsi(c.oem), c.ansi) << c.oem;
}

TEST(OemText, MirrorTableRoundTrips) {
  // Every ANSI character that has an OEM counterpart reads back as itself.
  for (int c = 0x20; c <= 0xFF; ++c) {
    unsigned char oem = data::ansiByteToOem(static_cast<unsigned char>(c));
    if (oem == 0xEA || oem == 0xA9 || oem == '?' || oem == '-') continue;  // Ohm signs, no counterpart
    if (c >= 0x7F && c <= 0x9F) continue;
    EXPECT_EQ(data::oemByteToAnsi(oem), c) << std::hex << c;
  }
  EXPECT_EQ(data::ansiToOem("\x80\xB5\xE0\xE8\xC0\xC8\xC7"), "\x80\xE6\x85\x8A\xB0\xB1\xB2");
}

TEST(Writer, WritesTheTestersLayoutAndReadsBack) {
  data::DataFileWriter w("VDE0701", "4.0");
  w.record().field(27, "Ger\xE4t 1").field(24, "S\xE4ge; gro\xDF\r\n").field(551, "weg");
  w.record().field(27, "Ger\xE4t 2");
  const std::string& bytes = w.bytes();
  EXPECT_EQ(bytes.substr(0, 13), "VDE0701,4.0\r\n");
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\0\r\n"s);

  auto s = data::splitImage(bytes);
  ASSERT_TRUE(s.header);
  EXPECT_EQ(s.header->version, "4.0");
  ASSERT_EQ(s.records.size(), 2u);
  auto f = fieldsOf(std::string_view(bytes).substr(s.records[0].offset, s.records[0].length));
  EXPECT_EQ(f.at(27), "Ger\xE4t 1");
  EXPECT_EQ(f.at(24), "S\xE4ge  gro\xDF  ");
  EXPECT_EQ(f.size(), 2u);
}

TEST(Writer, FieldTableRecordAndOemPassThrough) {
  data::FieldTable t;
  t.set(5, "5");
  t.set(300, std::string(300, 'y'));
  data::DataFileWriter w("VDE0LX5", "", data::ValueText::Oem);
  w.fields(t).record().field(3, "\xEA");
  const std::string& bytes = w.bytes();
  EXPECT_EQ(bytes, "VDE0LX5\r\n5,5\0" "300,"s + std::string(250, 'y') + "\0\r\n3,\xEA\0\r\n"s);
}

}  // namespace
