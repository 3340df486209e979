// The in-memory model: kinds of records, field limits, hooks, automatic numbers, Get field.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_kind.h"
#include "data/data_writer.h"
#include "data/oem_text.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "data_fixture.h"

using namespace std::string_literals;

namespace {

// A 40-character record header (field 2) whose 13th character names the test standard.
std::string recordHeader(char standard) {
  std::string h(40, '0');
  h[12] = standard;
  return h;
}

class ModelTest : public DataTest {
 protected:
  // Loads bytes into the model as the loader would, with filter index 3 unless given.
  void setImage(const std::string& bytes, int filterIndex = 3) {
    ASSERT_EQ(data::model().setImage(bytes, filterIndex), data::DataModel::ImageResult::Ok);
  }
  std::string field(long recordNo, int n) { return data::model().getField(recordNo, n); }
};

TEST_F(ModelTest, KindsOfThe0701Family) {
  struct Case {
    std::string version;
    std::string field2;
    std::string field322;
    int kind;
    std::string field322After;
  } cases[] = {
      {"S4_1.0", recordHeader('1'), "", data::kDoranex4, ""},
      {"", std::string(39, 'x'), "", data::kDoranex0701_0702, "DIN VDE 0701-0702"},
      {"", recordHeader('1'), "", data::kDoranex0701_0702, "DIN VDE 0701"},
      {"", recordHeader('5'), "", data::kDoranex0701_0702, "DIN VDE 0702"},
      {"", recordHeader('5'), "DIN VDE 0702", data::kDoranex0702, "DIN VDE 0702"},
      {"1.0", recordHeader('4'), "VDE 0701 T1", data::kDoranex0701, "VDE 0701 T1"},
      {"4.0", recordHeader('1'), "", data::kDoranex0701, ""},
      {"", recordHeader('6'), "", data::kDoranex0751, ""},
      {"", recordHeader('7'), "", data::kDoranex601, ""},
      {"", recordHeader('9'), "", data::kDoranex601Iec1010, ""},
      {"", recordHeader('A'), "", data::kDoranex60335, ""},
      {"", recordHeader('B'), "", data::kDoranex60950, ""},
      {"", recordHeader('C'), "", data::kDoranex601Bs, ""},
      {"", recordHeader('D'), "", data::kDoranexQvnW, ""},
      {"", recordHeader('Z'), "", data::kDoranex0701_0702, "DIN VDE 0701-0702"},
  };
  for (const auto& c : cases) {
    data::DataFileWriter w("VDE0701", c.version);
    w.record().field(2, c.field2).field(27, "ID1");
    if (!c.field322.empty()) w.field(322, c.field322);
    setImage(w.bytes());
    EXPECT_EQ(data::model().parseRecord(0), c.kind) << c.version << " " << c.field2;
    EXPECT_EQ(data::model().fields().get(322), c.field322After) << c.version << " " << c.field2;
  }
}

TEST_F(ModelTest, HeaderKindsAndFilterTwo) {
  setImage("VDE0100\r\n1,a\0\r\n"s, 1);
  EXPECT_EQ(data::model().fileKind(), data::kKalo0100S);
  setImage("VDE0100\r\n1,a\0\r\n"s, 2);
  EXPECT_EQ(data::model().fileKind(), data::kKaloC);
  setImage("VDE0LX5,3.2\r\n1,a\0\r\n"s);
  EXPECT_EQ(data::model().fileKind(), data::kLx5);
  EXPECT_EQ(data::model().version(), "3.2");
  setImage("VDE0701X,4.0\r\n1,a\0\r\n"s);
  EXPECT_EQ(data::model().version(), "");
  EXPECT_EQ(data::model().setImage("VDE0702\r\n1,a\r\n", 3), data::DataModel::ImageResult::InvalidHeader);
  EXPECT_EQ(data::model().setImage("VDE0702\r\n", 3), data::DataModel::ImageResult::InvalidHeader);
  EXPECT_EQ(data::model().setImage("VDE0204\r\n\r\n", 3), data::DataModel::ImageResult::NoRecords);
}

TEST_F(ModelTest, FieldsAbove500OnlyInBatchJobsAndKaloVersions4And5) {
  const std::string record = "5,fuenf\0" "501,Pruefer\0" "550,Ende\0"s;
  setImage("VDE0100\r\n" + record + "\r\n", 1);
  EXPECT_EQ(field(1, 5), "fuenf");
  EXPECT_EQ(field(1, 501), "");
  EXPECT_EQ(field(1, 550), "");

  app::session().options.batchDataFile = "/x/daten.pp";
  setImage("VDE0100\r\n" + record + "\r\n", 1);
  EXPECT_EQ(field(1, 501), "Pruefer");
  EXPECT_EQ(data::model().fields().mark(501), data::kMarkFromBatchFile);
  EXPECT_EQ(data::model().fields().mark(5), 0);
  app::session().options.batchDataFile.clear();

  setImage("VDE0101,5.0\r\n" + record + "\r\n");
  EXPECT_EQ(field(1, 550), "Ende");
  setImage("VDE0101,4.01\r\n" + record + "\r\n");
  EXPECT_EQ(field(1, 501), "Pruefer");
  EXPECT_EQ(field(1, 304), "VDE0101,4.");  // the version-4 marker is written when missing
  setImage("VDE0101,2.0\r\n304,VDE0101,4.\0"s + record + "\r\n");
  EXPECT_EQ(field(1, 501), "Pruefer");  // the marker alone makes it a version-4 record
  setImage("VDE0101,2.0\r\n" + record + "\r\n");
  EXPECT_EQ(field(1, 501), "");
  EXPECT_EQ(field(1, 304), "");
}

TEST_F(ModelTest, HooksRunInOrderUnlessPlainFill) {
  std::vector<std::string> calls;
  data::setProducerHook([&](data::DataModel& m, const data::ParsedRecord& r) {
    calls.push_back("produce " + std::to_string(r.index) + " kind " + std::to_string(r.kind) + " v" +
                    std::to_string(r.kaloVersion));
    m.fields().set(128, "abgeleitet");
  });
  data::setValueTestHook([&](data::DataModel& m, const data::ParsedRecord& r) {
    calls.push_back("valuetest id=" + std::string(m.fields().get(27)));
  });
  setImage("VDE0LX5\r\n27,G1\0\r\n27,\0\r\n"s);
  EXPECT_EQ(field(1, 128), "abgeleitet");
  EXPECT_EQ(field(1, 128), "abgeleitet");  // cached: no second parse
  EXPECT_EQ(field(2, 27), "@001");
  EXPECT_EQ(calls, (std::vector<std::string>{"produce 0 kind 8 v0", "valuetest id=G1", "produce 1 kind 8 v0",
                                             "valuetest id=@001"}));
  calls.clear();
  app::session().options.plainFill = true;
  setImage("VDE0101,3.0\r\n27,\0\r\n"s);
  EXPECT_EQ(field(1, 128), "");
  EXPECT_TRUE(calls.empty());
}

TEST_F(ModelTest, AutomaticNumbersContinueAcrossRuns) {
  const std::string file = "VDE0701\r\n27,\0\r\n27,  \0\r\n27,X9\0\r\n"s;
  setImage(file);
  EXPECT_EQ(field(1, 27), "@001");
  EXPECT_EQ(field(2, 27), "@002");
  EXPECT_EQ(field(3, 27), "X9");
  EXPECT_EQ(field(1, 27), "@001");  // reused, not taken anew
  EXPECT_EQ(app::MyReadProfileStr(app::kSection, "autoid", 20, false), "2");

  // A new run: the model is fresh, the stored number is where the numbers go on.
  data::model().clear();
  setImage(file);
  EXPECT_EQ(field(2, 27), "@003");
  EXPECT_EQ(field(1, 27), "@004");

  app::MyWriteProfile(app::kSection, "autoid", "1000001");
  setImage(file);
  EXPECT_EQ(field(1, 27), "@001");  // out of range counts as 0
  app::MyWriteProfile(app::kSection, "autoid", "12345");
  setImage("VDE0204\r\n27,\0\r\n"s);
  EXPECT_EQ(field(1, 27), "");  // installation records get none
  setImage("VDE0701\r\n2,"s + recordHeader('7') + "\0" "60,\0\r\n"s);
  EXPECT_EQ(field(1, 60), "@12346");
}

// Two runs numbering appliances at the same time give every number once, and the stored number
// counts them all.
TEST_F(ModelTest, AutomaticNumbersOfTwoRunsAtOnceNeverRepeat) {
  constexpr int kEach = 150;
  ASSERT_TRUE(runAtOnce(2, [&](int run) {
    std::string numbers;
    for (int i = 0; i < kEach; ++i) numbers += std::to_string(data::takeNextAutoId()) + "\n";
    return platform::writeFileAtomic(path("run" + std::to_string(run)), numbers);
  }));
  std::set<long> given;
  for (int run = 0; run < 2; ++run) {
    std::istringstream in(read(path("run" + std::to_string(run))));
    for (long n; in >> n;) given.insert(n);
  }
  EXPECT_EQ(given.size(), 2u * kEach);
  EXPECT_EQ(app::MyReadProfileStr(app::kSection, "autoid", 20, false), std::to_string(2 * kEach));
}

// Settings that cannot be written still give each appliance of the run its own number.
TEST_F(ModelTest, AutomaticNumbersStayApartWhenTheyCannotBeStored) {
  const std::string keys = platform::registry().filePath(platform::RegRoot::CurrentUser);
  platform::removeFile(keys);
  ASSERT_TRUE(platform::makeDirs(keys + "/in-the-way"));
  setImage("VDE0701\r\n27,\0\r\n27,\0\r\n27,\0\r\n"s);
  EXPECT_EQ(field(1, 27), "@001");
  EXPECT_EQ(field(2, 27), "@002");
  EXPECT_EQ(field(3, 27), "@003");
}

TEST_F(ModelTest, TemplateTestShowsEveryFieldsPlace) {
  app::session().options.templateTestCount = 5;
  setImage("VDE0701\r\n27,A\0\r\n27,B\0\r\n"s);
  ASSERT_EQ(data::model().recordCount(), 5u);
  EXPECT_EQ(field(1, 12), "<0@12>");
  EXPECT_EQ(field(5, 549), "<4@549>");
  EXPECT_EQ(field(5, 550), "");
}

TEST_F(ModelTest, GetFieldAndGetNumberEdges) {
  setImage("VDE0204\r\n7,<0,5 mA\0" "8,---\0\r\n"s);
  EXPECT_EQ(field(1, 551), "");
  EXPECT_EQ(field(1, -1), "");
  EXPECT_EQ(field(2, 7), "");
  EXPECT_EQ(field(0, 7), "");
  EXPECT_EQ(data::model().getField(1, 7, 3), "<0,");
  auto v = data::model().getNumber(1, 7);
  EXPECT_DOUBLE_EQ(v.value, 0.0005);
  EXPECT_EQ(v.step, -1);
  EXPECT_EQ(field(1, 7), "0,5 mA");  // the field lost its sign
  EXPECT_TRUE(data::isNoValue(data::model().getNumber(1, 8).value));
}

TEST_F(ModelTest, ReplacingALineMovesTheLaterRecords) {
  setImage("VDE0204\r\n1,a\0\r\n1,b\0\r\n1,c\0\r\n"s);
  data::model().replaceRecordLine(1, "1,bbbbb\0" "2,x"s);
  EXPECT_EQ(field(1, 1), "a");
  EXPECT_EQ(field(2, 1), "bbbbb");
  EXPECT_EQ(field(2, 2), "x");
  EXPECT_EQ(field(3, 1), "c");
  EXPECT_EQ(data::model().image(), "VDE0204\r\n1,a\0\r\n1,bbbbb\0" "2,x\r\n1,c\0\r\n"s);
}

// Keeping records (the record list's OK, a load's kind choice) keeps their order and their marks in
// the list, whatever the list of flags leaves out.
TEST_F(ModelTest, KeptRecordsStayInOrderWithTheirSelection) {
  setImage("VDE0204\r\n1,a\0\r\n1,b\0\r\n1,c\0\r\n1,d\0\r\n1,e\0\r\n"s);
  data::model().selection() = {false, true, true, false};  // the last record has no mark yet
  data::model().keepRecords({true, true, false, true});     // no flag for the last one either
  ASSERT_EQ(data::model().recordCount(), 3u);
  EXPECT_EQ(field(1, 1), "a");
  EXPECT_EQ(field(2, 1), "b");
  EXPECT_EQ(field(3, 1), "d");
  EXPECT_EQ(data::model().selection(), (std::vector<bool>{false, true, false}));
  data::model().keepRecords({true, true, true});
  EXPECT_EQ(data::model().recordCount(), 3u);
  EXPECT_EQ(field(3, 1), "d");
  data::model().keepRecords({});
  EXPECT_EQ(data::model().recordCount(), 0u);
  EXPECT_TRUE(data::model().selection().empty());
}

// Lines written back wait beside the image; the image and every record line must read as if each
// replacement had been made in place at once, whatever the order, repetition or record order.
TEST_F(ModelTest, ReplacedLinesReadAsIfReplacedInPlace) {
  struct Step {
    size_t record;
    std::string line;
  };
  const std::string start = "VDE0204\r\n1,a\0\r\n1,bb\0\r\n1,ccc\0\r\n1,d\0"s;
  const std::vector<std::vector<Step>> cases = {
      {{2, "1,C"}},
      {{0, "1,aaaaaaaaaa\0" "2,y"s}, {3, "1,"}},
      {{3, "1,dddd"}, {1, "1,b"}, {0, "1,A"}},
      {{1, "1,first"}, {1, "1,second, longer"}, {1, "1,x"}},
      {{0, ""}, {2, "9,z"}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    setImage(start);
    auto& m = data::model();
    if (c == 2) m.reorderRecords({3, 2, 1, 0});  // the record order differs from the image order
    std::vector<std::string> expectedLines;
    for (size_t r = 0; r < m.recordCount(); ++r) expectedLines.emplace_back(m.recordLine(r));
    std::string expectedImage(m.image());
    for (const Step& step : cases[c]) {
      // The reference: the line replaced in the image there and then.
      const std::string old = expectedLines[step.record];
      // Every line of these cases is told apart by its text.
      size_t at = expectedImage.find("\r\n" + old + "\r\n");
      if (at == std::string::npos) at = expectedImage.find("\r\n" + old);
      ASSERT_NE(at, std::string::npos);
      expectedImage.replace(at + 2, old.size(), step.line);
      expectedLines[step.record] = step.line;
      m.replaceRecordLine(step.record, step.line);
      EXPECT_EQ(m.imageSize(), expectedImage.size());
      for (size_t r = 0; r < m.recordCount(); ++r) EXPECT_EQ(m.recordLine(r), expectedLines[r]) << r;
    }
    EXPECT_EQ(m.image(), expectedImage);
    for (size_t r = 0; r < m.recordCount(); ++r) EXPECT_EQ(m.recordLine(r), expectedLines[r]) << r;
    // Written back again after the image was put together.
    m.replaceRecordLine(0, "5,again");
    expectedImage.replace(expectedImage.find("\r\n" + expectedLines[0]) + 2, expectedLines[0].size(), "5,again");
    EXPECT_EQ(m.image(), expectedImage);
    EXPECT_EQ(field(1, 5), "again");
  }
}

}  // namespace

// A clear leaves no text behind, whichever way it came in: set, read from a file, written through
// the address the driver library receives, or carried over in a copy of the table.
// A value from a data file reads alike whether the bytes after it may be read or not.
TEST(FieldTableSetFromOem, ReadsAlikeWithAndWithoutTheRestOfTheLine) {
  const std::string line = "0,25 MOhm-\0" "12,x\0" + std::string(40, 'r') + "\0" "9-\0" "-\0" "\xEA\0";
  for (size_t at = 0; at < line.size(); ++at)
    for (size_t length : {0u, 1u, 2u, 10u, 31u, 32u, 33u}) {
      if (at + length > line.size()) continue;
      const std::string_view value = std::string_view(line).substr(at, length);
      bool printable = true;
      for (char c : value) printable = printable && c >= 0x20 && c < 0x7F;
      data::FieldTable a, b;
      a.set(6, "an older and longer value");
      b.set(6, "an older and longer value");
      a.setFromOem(6, value, printable);
      b.setFromOem(6, value, printable, line.size() - at);
      EXPECT_EQ(a.get(6), b.get(6)) << at << " " << length;
      EXPECT_EQ(a.get(6), data::oemValueToAnsi(value).substr(0, 250)) << at << " " << length;
    }
}

TEST(FieldTableClear, EmptiesEverySlotThatWasWritten) {
  data::FieldTable t;
  t.set(1, "a");
  t.setFromOem(550, "b");
  t.set(300, "c");
  t.set(300, "");
  data::FieldTable copy = t;
  t.clear();
  copy.clear();
  for (const data::FieldTable* table : {&t, &copy})
    for (int n = 0; n <= data::kMaxFieldNumber; ++n) EXPECT_TRUE(table->isEmpty(n)) << n;

  t.slots()[7 * data::kSlotBytes] = 'x';  // the library writes field 7
  EXPECT_EQ(t.get(7), "x");
  t.clear();
  EXPECT_TRUE(t.isEmpty(7));
  t.set(42, "y");
  t.clear();
  EXPECT_TRUE(t.isEmpty(42));
}

// The table keeps each slot's length: a value is cut at 250 characters and at a NUL byte, moves
// within the table (also inside its own slot, short or long), and after a clear the driver
// library's address shows every slot as the C string its text is.
TEST(FieldTableSet, KeepsTextsAsTheirTerminatorsWould) {
  const std::string long300(300, 'L'), withNul("ab\0cd"s);
  struct Case {
    std::string value, stored;
  } cases[] = {
      {"", ""},
      {"x", "x"},
      {"abc", "abc"},
      {"1234567", "1234567"},
      {"12345678", "12345678"},
      {std::string(16, 's'), std::string(16, 's')},
      {std::string(17, 't'), std::string(17, 't')},
      {long300, long300.substr(0, 250)},
      {withNul, "ab"},
      {"\0x"s, ""},
      {"abcdefgh\0ij"s, "abcdefgh"},
      {std::string(17, 'n') + '\0' + "xy", std::string(17, 'n')},
      {std::string(31, 'm') + '\0', std::string(31, 'm')},
      {std::string(32, 'k') + '\0' + "z", std::string(32, 'k')},
      {std::string(40, 'j') + '\0' + "z", std::string(40, 'j')},
  };
  for (const auto& c : cases) {
    data::FieldTable t;
    t.set(9, "old value that is longer");
    t.set(9, c.value);
    EXPECT_EQ(t.get(9), c.stored) << c.value.size();
    t.set(10, t.get(9));  // from another slot
    EXPECT_EQ(t.get(10), c.stored);
  }
  for (size_t length : {3u, 7u, 12u, 40u, 250u}) {
    data::FieldTable t;
    const std::string text = std::string(length - 1, 'a') + "@";
    t.set(5, text);
    t.set(5, t.get(5).substr(1));  // the tail moves to the front of its own slot
    EXPECT_EQ(t.get(5), text.substr(1)) << length;
    t.set(5, t.get(5).substr(0, length / 2));
    EXPECT_EQ(t.get(5), text.substr(1, length / 2)) << length;
  }
  for (size_t length = 1; length <= 40; ++length)  // a NUL at every place of texts of every short length
    for (size_t nul = 0; nul <= length; ++nul) {
      std::string text;
      for (size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
      if (nul < length) text[nul] = '\0';
      data::FieldTable t;
      t.set(12, "an older value, longer than most of these");
      t.set(12, text);
      EXPECT_EQ(t.get(12), text.substr(0, nul)) << length << " " << nul;
    }
  for (const auto& c : cases) {  // copied from slot to slot, also onto itself
    data::FieldTable t;
    t.set(9, c.value);
    t.set(10, "old value that is longer than most");
    t.copy(10, 9);
    t.copy(9, 9);
    EXPECT_EQ(t.get(10), c.stored) << c.value.size();
    EXPECT_EQ(t.get(9), c.stored) << c.value.size();
    t.copy(11, 0);
    EXPECT_EQ(t.get(11), "");
  }
  data::FieldTable t;
  t.set(3, "stale text");
  t.set(4, "kept");
  t.clear();
  t.set(4, "new");
  const char* slots = t.slots();
  EXPECT_STREQ(slots + 3 * data::kSlotBytes, "");
  EXPECT_STREQ(slots + 4 * data::kSlotBytes, "new");
  EXPECT_EQ(t.get(3), "");
  EXPECT_STREQ(t.get(3).data(), "");  // an empty text still points at a terminated one
}
