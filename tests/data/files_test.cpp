// The record edit state, the table export file and appending records to a data file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "data/data_writer.h"
#include "data/record_edit_store.h"
#include "data/table_file.h"
#include "data_fixture.h"

using namespace std::string_literals;

namespace {

class FilesTest : public DataTest {};

TEST_F(FilesTest, RecordEditStateRoundTripsValuesAndMarks) {
  data::FieldTable t;
  // Slot 0 and slot 550 are the two ends of the table; both survive the round trip.
  t.set(0, "null");
  t.set(27, "ID-7");
  t.set(41, "zwei\r\nZeilen");
  t.set(550, std::string(250, 'z'));
  t.setMark(27, data::kMarkValueTest);
  // 0x80 is an extra bit beside the known mark, and restore drops it.
  t.setMark(501, data::kMarkFromBatchFile | 0x80);
  data::RecordEditStore store;
  store.save(12, t);

  data::FieldTable back;
  // Slot 3 gets a value the saved table never had, to show that restore replaces the whole table.
  back.set(3, "alt");
  ASSERT_TRUE(store.restore(12, back));
  EXPECT_EQ(back.get(0), "null");
  EXPECT_EQ(back.get(27), "ID-7");
  EXPECT_EQ(back.get(41), "zwei  Zeilen");  // the edited state never holds a line break
  EXPECT_EQ(back.get(550), std::string(250, 'z'));
  // Restore cleared slot 3, since record 12 was saved without it.
  EXPECT_EQ(back.get(3), "");
  EXPECT_EQ(back.mark(27), data::kMarkValueTest);
  EXPECT_EQ(back.mark(501), data::kMarkFromBatchFile);
  // No state was saved for record 11, so restore returns false.
  EXPECT_FALSE(store.restore(11, back));
  EXPECT_EQ(back.get(27), "ID-7") << "a record without kept state leaves the table alone";
}

// The record being filled stays in memory, the others go to one scratch file in a private folder
// below $TMPDIR, which is gone after clear(); nothing lands in the current folder.
TEST_F(FilesTest, RecordEditStateOfManyRecordsLivesInOnePrivateScratchFile) {
  const std::string tmp = (root_ / "tmp").string();
  platform::makeDirs(tmp);
  // Sends the scratch folder below this test's own tmp so that its entries can be counted.
  setenv("TMPDIR", tmp.c_str(), 1);
  auto entries = [](const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  };
  // path("") is the working folder; its listing before and after shows nothing was added there.
  const auto before = entries(path(""));
  data::RecordEditStore store;
  data::FieldTable t;
  for (long i = 0; i < 300; ++i) {
    t.set(27, "WZ-" + std::to_string(i));
    // Odd records get a value and even ones an empty slot, so both kinds must restore.
    t.set(30, i % 2 ? "0,1" + std::to_string(i) + " Ohm" : "");
    t.setMark(30, i % 3 ? 0 : data::kMarkValueTest);
    store.save(i, t);
    // The repeated save must still leave restore giving this record's own values.
    store.save(i, t);  // saved again at the record's next field code
  }
  t.set(27, "WZ-7 neu");
  // t still holds record 299's slot 30 here, because the loop reused it.
  store.save(7, t);  // a record saved again after others
  EXPECT_EQ(entries(path("")), before);
  auto folders = entries(tmp);
  // All 300 records share one folder.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].rfind("tarnovw-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((tmp + "/" + folders[0]).c_str(), &st), 0);
  // Only the owner may enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  for (long i : {0L, 1L, 7L, 150L, 298L, 299L}) {
    data::FieldTable back;
    ASSERT_TRUE(store.restore(i, back)) << i;
    EXPECT_EQ(back.get(27), i == 7 ? "WZ-7 neu" : "WZ-" + std::to_string(i)) << i;
    // Record 7's last save carried record 299's slot 30, so only its slot 27 is compared.
    if (i != 7) {
      EXPECT_EQ(back.get(30), i % 2 ? "0,1" + std::to_string(i) + " Ohm" : "") << i;
      EXPECT_EQ(back.mark(30), i % 3 ? 0 : data::kMarkValueTest) << i;
    }
  }
  // clear removes the folder; after it no record restores.
  store.clear();
  EXPECT_TRUE(entries(tmp).empty());
  data::FieldTable back;
  EXPECT_FALSE(store.restore(3, back));
}

TEST_F(FilesTest, PackedRecordThatDoesNotHoldTogetherIsRefused) {
  data::FieldTable t;
  t.set(5, "fuenf");
  t.set(9, "neun");
  // The valid bytes of two slots, cut and reshuffled below into four broken forms.
  const std::string good = data::RecordEditStore::pack(t);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"broken off in a value", good.substr(0, good.size() - 1)},
      {"broken off in a head", good.substr(0, 2)},
      {"slots out of order", good.substr(9) + good.substr(0, 9)},
      {"slot beyond 550", std::string("\x27\x02\x00\x01x", 5)},
  };
  for (const auto& c : cases) {
    data::FieldTable target;
    target.set(9, "bleibt");
    // The target keeps its slot 9 each time: a refused unpack changes nothing.
    EXPECT_FALSE(data::RecordEditStore::unpack(c.bytes, target)) << c.what;
    EXPECT_EQ(target.get(9), "bleibt") << c.what;
  }
}

// Builds an export text: the header line, then one row per entry with value i in slot i+1.
std::string tableOf(const std::vector<std::vector<std::string>>& rows) {
  std::string out = data::tableHeaderLine();
  for (const auto& values : rows) {
    data::FieldTable t;
    for (size_t i = 0; i < values.size(); ++i) t.set(static_cast<int>(i + 1), values[i]);
    out += data::tableRow(t);
  }
  return out;
}

TEST_F(FilesTest, TableFileWriteAndValidate) {
  std::string header = data::tableHeaderLine();
  // The header names F001 to F170, tab-separated and ending in CRLF.
  EXPECT_EQ(header.substr(0, 10), "F001\tF002\t");
  EXPECT_EQ(header.substr(header.size() - 6), "F170\r\n");

  std::string table = tableOf({{"a\tb", "", "c"}, {"x"}});
  EXPECT_EQ(data::tableRowCount(table), 2);
  // The tab inside "a\tb" became a space, and each empty slot became a single space.
  EXPECT_NE(table.find("a b\t \tc\t \t"), std::string::npos);
  EXPECT_EQ(data::tableRowCount(header), 0);

  std::string lfFree;
  for (char c : table)
    if (c != '\n') lfFree += c;
  EXPECT_EQ(data::tableRowCount(lfFree), 2);  // LF bytes are skipped

  std::string tabAfterLast = header;
  // A tab in place of the header's CR leaves a cell after the last column.
  tabAfterLast.replace(tabAfterLast.size() - 2, 1, "\t");
  EXPECT_FALSE(data::tableRowCount(tabAfterLast));
  std::string emptyCell = table;
  // An empty cell between two tabs is refused, unlike the single space the writer puts there.
  emptyCell.replace(emptyCell.find("\tc\t"), 3, "\t\t");
  EXPECT_FALSE(data::tableRowCount(emptyCell));
  EXPECT_FALSE(data::tableRowCount(table.substr(0, table.size() - 3)));  // last row broken off
  EXPECT_FALSE(data::tableRowCount(""));
  EXPECT_FALSE(data::tableRowCount("F001\r\n"));
  std::string longCell = table;
  // 251 characters is one more than the longest cell accepted.
  longCell.replace(longCell.find("\tc\t"), 3, "\t" + std::string(251, 'c') + "\t");
  EXPECT_FALSE(data::tableRowCount(longCell));

  EXPECT_EQ(data::ReadTableFile(write("t.pdb", table)), 2);
  // A file with a bad table counts 0, the same as a missing one.
  EXPECT_EQ(data::ReadTableFile(write("bad.pdb", emptyCell)), 0);
  EXPECT_EQ(data::ReadTableFile(path("missing.pdb")), 0);
}

// Two stations appending to one appliance's file at once keep every record of both.
TEST_F(FilesTest, TwoRunsAppendingAtOnceLoseNoRecord) {
  const std::string file = path("geraet.pm");
  constexpr int kEach = 60;
  // Two child processes append at once; runAtOnce is true only when both exit after every append
  // succeeded.
  EXPECT_TRUE(runAtOnce(2, [&](int run) {
    bool ok = true;
    for (int i = 0; i < kEach; ++i)
      ok = data::appendRecordToDataFile(file, "VDE0LX5", "3.0",
                                        data::recordLine({{27, std::to_string(run) + "-" + std::to_string(i)}})) &&
           ok;
    return ok;
  }));
  const std::string text = read(file);
  size_t records = 0;
  // Counts record lines by the CRLF before field 27; the header's line end marks the first one.
  for (size_t at = 0; (at = text.find("\r\n27,", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, 2u * kEach);
}

TEST_F(FilesTest, AppendingARecordToADataFile) {
  const std::string file = path("geraet.pm");
  ASSERT_TRUE(data::appendRecordToDataFile(file, "VDE0LX5", "3.0", data::recordLine({{27, "A1"}})));
  // A new file gets the header line first, then the record ending in NUL and CRLF.
  EXPECT_EQ(read(file), "VDE0LX5,3.0\r\n27,A1\0\r\n"s);
  write("geraet.pm", "VDE0LX5,3.0\r\n27,A1\0"s);  // last line without line end
  ASSERT_TRUE(data::appendRecordToDataFile(file, "VDE0LX5", "3.0", data::recordLine({{27, "A2"}, {0, "x"}})));
  // The line end missing after A1 was added before A2, and field 0 was not written.
  EXPECT_EQ(read(file), "VDE0LX5,3.0\r\n27,A1\0\r\n27,A2\0\r\n"s);
  // The folder does not exist, so the file cannot be created.
  EXPECT_FALSE(data::appendRecordToDataFile(path("no/such/dir.pm"), "VDE0LX5", "", "27,x\0\r\n"s));
  // A data file the user made read-only keeps what it has.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // The append fails and the file keeps its two records.
  EXPECT_FALSE(data::appendRecordToDataFile(file, "VDE0LX5", "3.0", data::recordLine({{27, "A3"}})));
  EXPECT_EQ(read(file), "VDE0LX5,3.0\r\n27,A1\0\r\n27,A2\0\r\n"s);
}

}  // namespace
