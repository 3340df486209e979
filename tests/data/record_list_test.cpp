// The record list's logic, the record sort and the sort key.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "data/data_kind.h"
#include "data/data_writer.h"
#include "data/record_list.h"
#include "data/record_sort.h"
#include "data_fixture.h"

using namespace std::string_literals;

namespace {

// Fixture for the record list tests: the helpers load an image into the one model that
// data::model() returns, build appliance files, and read the list back as cell texts or column
// signatures.
class RecordListTest : public DataTest {
 protected:
  data::DataModel& m() { return data::model(); }
  void load(const std::string& bytes, int filterIndex = 3) {
    // Because ASSERT_EQ is inside a void helper, a failed load ends only this helper, and the
    // calling test goes on; the default filter index is 3, the value most cases in this file use.
    ASSERT_EQ(m().setImage(bytes, filterIndex), data::DataModel::ImageResult::Ok);
  }
  // A VDE0701 file of version 4 (kinds stay 3), one record per (customer, id, date).
  std::string appliances(const std::vector<std::array<std::string, 3>>& rows) {
    // Each row becomes one record with r[0] in field 28, r[1] in field 27 and r[2] in field 22.
    // The column tables below title these fields Kunde, Id-Nr and Datum.
    data::DataFileWriter w("VDE0701", "4.0");
    for (const auto& r : rows) w.record().field(28, r[0]).field(27, r[1]).field(22, r[2]);
    return w.bytes();
  }
  // Reads column c in the current display order, so after a sort it returns the rows as they are
  // now arranged.
  std::vector<std::string> column(const data::RecordListModel& list, size_t c) {
    std::vector<std::string> out;
    for (size_t r = 0; r < list.rowCount(); ++r) out.push_back(list.cell(r, c));
    return out;
  }
  std::vector<std::string> titles(const data::RecordListModel& list) {
    std::vector<std::string> out;
    // Packs each column into one string (title, a star when it is a date column, a colon and the
    // field number, as in "Datum*:22") so that one comparison checks all three.
    for (const auto& c : list.columns()) out.push_back(c.title + (c.isDate ? "*" : "") + ":" + std::to_string(c.field));
    return out;
  }
};

TEST_F(RecordListTest, ColumnsPerKindAndVersion) {
  using Mode = data::RecordListModel::Mode;
  // Each case gives a header (kind and optional version), a filter index and a mode, with the
  // columns and group title it expects. VDE0LX5 at 2.1 lists the 0701 columns and at 3.0 lists
  // System and Addr; VDE0100 with filter 1 drops the Verteiler and FI columns that filter 2 shows.
  struct Case {
    std::string file;
    int filter;
    Mode mode;
    std::vector<std::string> columns;
    std::string group;
  } cases[] = {
      {"VDE0701,4.0", 3, Mode::Normal, {"N.:0", "Kunde:28", "Id-Nr:27", "Gerät:24", "Datum*:22", "Result:159"}, "Kunde"},
      {"VDE0701,4.0", 3, Mode::Luxator5, {"N.:0", "Fabr.-Nr.:27", "Auftrag-Nr.:217", "Datum*:22"}, ""},
      {"VDE0LX5,2.1", 3, Mode::Normal, {"N.:0", "Kunde:28", "Id-Nr:27", "Gerät:24", "Datum*:22", "Result:159"}, "Kunde"},
      {"VDE0LX5,3.0", 3, Mode::Normal, {"N.:0", "System:24", "Addr:27", "Datum*:22"}, "System"},
      {"VDE0101,5.0", 3, Mode::Normal,
       {"N.:0", "Gebäude:123", "Verteiler:124", "FI:125", "FI-Typ:507", "FI-Charakt.:101", "Stromkreis:126",
        "Strkr-Charakt.:505", "Inom:506", "Datum*:121"},
       "Gebäude"},
      {"VDE0101,3.0", 3, Mode::Normal, {"N.:0", "Gebäude:123", "Verteiler:124", "FI:125", "Stromkreis:126", "Datum*:121"},
       "Gebäude"},
      {"VDE0100", 2, Mode::Normal, {"N.:0", "Gebäude:123", "Verteiler:124", "FI:125", "Stromkreis:126", "Datum*:121"},
       "Gebäude"},
      {"VDE0100", 1, Mode::Normal, {"N.:0", "Gebäude:123", "Stromkreis:126", "Datum*:121"}, "Gebäude"},
      {"VDE0204", 3, Mode::Normal,
       {"N.:0", "Datensatz:3", "Kommentar:4", "Messdatum*:5", "Messzeit:6", "Befehl:7"}, "Maschine"},
  };
  for (const auto& c : cases) {
    // The s suffix makes the literal a std::string, so the embedded "\0" record terminator
    // survives concatenation; a plain char pointer would stop at it.
    load(c.file + "\r\n1,x\0\r\n"s, c.filter);
    data::RecordListModel list(m(), c.mode);
    EXPECT_EQ(titles(list), c.columns) << c.file;
    EXPECT_EQ(list.groupTitle(), c.group) << c.file;
    // The group exists exactly when it has a title; the Luxator5 case has neither.
    EXPECT_EQ(list.hasGroup(), !c.group.empty()) << c.file;
  }
  // The 0751 family: the customer in field 61.
  load("VDE0701\r\n2," + std::string(12, '0') + "6" + std::string(30, '0') + "\0\r\n"s);
  // The kind is set after loading, and it replaces the detected one; the columns then come from
  // fields 55 to 64 instead of 22 to 28.
  m().setFileKind(data::kDoranex0751);
  data::RecordListModel list(m());
  EXPECT_EQ(titles(list), (std::vector<std::string>{"N.:0", "Kunde:61", "Id-Nr:60", "Gerät:57", "Ort:64", "Datum*:55"}));
}

TEST_F(RecordListTest, OpenFillsRowsAndSelectsTheLast) {
  load(appliances({{"Huber", "A1", "01.02.2019"}, {"Weiss", std::string(50, 'L'), "03.02.2019"}}));
  data::RecordListModel list(m());
  ASSERT_TRUE(list.open());
  // Row numbers are right-aligned to four characters.
  EXPECT_EQ(column(list, 0), (std::vector<std::string>{"   1", "   2"}));
  EXPECT_EQ(list.cell(1, 2), std::string(40, 'L'));
  // After open, only the last row is selected, and it also holds the focus.
  EXPECT_FALSE(list.isSelected(0));
  EXPECT_TRUE(list.isSelected(1));
  EXPECT_EQ(list.focusedRow(), 1);
  EXPECT_EQ(list.kindName(), "DORANEX/MIRALEX 0701S");
}

TEST_F(RecordListTest, DateColumnSortsAscendingThenDescendingWithTextsFirst) {
  // The customers a to e keep the original order visible after each sort; the dates mix two plain
  // texts with three date formats.
  load(appliances({{"a", "1", "15.03.2019"}, {"b", "2", "nicht geprüft"}, {"c", "3", "2018-12-01"},
                   {"d", "4", "1.1.99"}, {"e", "5", "Abgelehnt"}}));
  data::RecordListModel list(m());
  ASSERT_TRUE(list.open());
  // Column 4 is Datum. The first sort is ascending with the non-date texts first: "Abgelehnt" (5)
  // and "nicht geprüft" (2), then 19990101 (4), 20181201 (3) and 20190315 (1).
  list.sortByColumn(4);
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"5", "2", "4", "3", "1"}));
  EXPECT_EQ(list.focusedRow(), 0);  // the focus moved with its row (record 5)
  EXPECT_TRUE(list.isSelected(0));
  // A second sort on the same column reverses the order, and the texts go last.
  list.sortByColumn(4);
  EXPECT_EQ(column(list, 2), (std::vector<std::string>{"1", "3", "4", "2", "5"}));
  // Column 1 is Kunde.
  list.sortByColumn(1);
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST_F(RecordListTest, ListDates) {
  // listDate gives yyyymmdd or -1. Two-digit years land in both centuries (99 gives 1999, 05 gives
  // 2005, 60 is rejected), 2051 is too late, a day over 31 or with three digits fails, ISO needs a
  // two-digit day, and a missing year fails.
  EXPECT_EQ(data::listDate("15.03.2019"), 20190315);
  EXPECT_EQ(data::listDate("2018-12-01"), 20181201);
  EXPECT_EQ(data::listDate("1.1.99"), 19990101);
  // Slashes are read day first, like dots: "1/2/05" is 1 February 2005.
  EXPECT_EQ(data::listDate("1/2/05"), 20050201);
  EXPECT_EQ(data::listDate("1.1.60"), -1);
  EXPECT_EQ(data::listDate("2018-12-1"), -1);
  EXPECT_EQ(data::listDate("32.1.2000"), -1);
  EXPECT_EQ(data::listDate("1.1.2051"), -1);
  EXPECT_EQ(data::listDate("123.1.2000"), -1);
  EXPECT_EQ(data::listDate("12.5"), -1);
  EXPECT_EQ(data::listDate(""), -1);
}

TEST_F(RecordListTest, AllButtonTogglesAndGroupButtonSelectsACustomer) {
  // Records 1 and 3 share a customer, record 4 has none, and no record has a date.
  load(appliances({{"Huber", "1", ""}, {"Weiss", "2", ""}, {"Huber", "3", ""}, {"", "4", ""}}));
  data::RecordListModel list(m());
  ASSERT_TRUE(list.open());
  // Starting from the single row that open selected, the first toggle selects all four; after
  // that, it alternates between none and all.
  list.toggleAll();
  EXPECT_EQ(list.selectedCount(), 4u);
  list.toggleAll();
  EXPECT_EQ(list.selectedCount(), 0u);
  list.toggleAll();
  EXPECT_EQ(list.selectedCount(), 4u);

  // Row 3 has an empty customer, so selectGroup refuses, shows the message and leaves all four
  // rows selected.
  list.setFocusedRow(3);  // no customer text
  EXPECT_FALSE(list.selectGroup());
  EXPECT_EQ(shown().back(), "Selektierung nicht möglich, keine Kundebeschreibung");
  EXPECT_EQ(list.selectedCount(), 4u);

  // Row 2 is "Huber". selectGroup selects rows 0 and 2 and clears the others, so it replaces the
  // earlier selection instead of adding to it.
  list.setFocusedRow(2);
  EXPECT_TRUE(list.selectGroup());
  EXPECT_TRUE(list.isSelected(0));
  EXPECT_FALSE(list.isSelected(1));
  EXPECT_TRUE(list.isSelected(2));
  EXPECT_FALSE(list.isSelected(3));

  // Accepting keeps only the selected records. getField counts from 1, so record 2 is the former
  // third record, id "3", and the new selection covers both kept records.
  EXPECT_EQ(list.accept(), data::RecordListModel::OkResult::Closed);
  ASSERT_EQ(m().recordCount(), 2u);
  EXPECT_EQ(m().getField(2, 27), "3");
  EXPECT_EQ(m().selection(), std::vector<bool>(2, true));
}

TEST_F(RecordListTest, GroupMessagesOfTheOtherGroups) {
  // A VDE0204 record with an empty field 3 gets the machine message. The VDE0101 record below has
  // only field 126, no building field 123, and gets the building message.
  load("VDE0204\r\n3,\0\r\n"s);
  data::RecordListModel machines(m());
  ASSERT_TRUE(machines.open());
  EXPECT_FALSE(machines.selectGroup());
  EXPECT_EQ(shown().back(), "Selektierung nicht möglich, keine Maschinenbeschreibung");
  load("VDE0101\r\n126,Licht\0\r\n"s);
  data::RecordListModel circuits(m());
  ASSERT_TRUE(circuits.open());
  EXPECT_FALSE(circuits.selectGroup());
  EXPECT_EQ(shown().back(), "Selektierung nicht möglich, keine Gebädebeschreibung");
}

TEST_F(RecordListTest, OkWithoutSelectionBeepsAndCancelEmptiesTheTable) {
  load(appliances({{"a", "1", ""}, {"b", "2", ""}}));
  data::RecordListModel list(m());
  ASSERT_TRUE(list.open());
  // This clears the only selected row, so accept reports NothingSelected, beeps once, keeps the
  // list open and leaves both records in the model.
  list.setSelected(1, false);
  EXPECT_EQ(list.accept(), data::RecordListModel::OkResult::NothingSelected);
  EXPECT_EQ(host_->beeps().size(), 1u);
  EXPECT_FALSE(list.finished());
  EXPECT_EQ(m().recordCount(), 2u);
  // Cancel empties the model, not just the list.
  list.cancel();
  EXPECT_TRUE(list.cancelled());
  EXPECT_EQ(m().recordCount(), 0u);
}

TEST_F(RecordListTest, NoListableRecordEndsAtOnce) {
  // The only record has order A-1 while the list asks for A-2, so no row is listable. open fails
  // at once, marks the list cancelled, names loadingPath in the message and empties the model.
  load("VDE0LX5\r\n217,A-1\0\r\n"s);
  m().loadingPath = "/daten/lx.pm";
  data::luxator5List().orderNumber = "A-2";
  data::RecordListModel list(m(), data::RecordListModel::Mode::Luxator5);
  EXPECT_FALSE(list.open());
  EXPECT_TRUE(list.cancelled());
  EXPECT_EQ(shown().back(), "Die Datei '/daten/lx.pm' enthält nicht die erwarteten Daten.");
  EXPECT_EQ(m().recordCount(), 0u);
}

TEST_F(RecordListTest, Luxator5ModeFiltersByOrderAndChoosesOne) {
  // The literal is split after each "\0" because digits that follow it directly would join it as
  // one octal escape. The three records are L1/A-1, L2/A-2 and L3/A-1.
  const std::string file = "VDE0LX5\r\n27,L1\0" "217,A-1\0\r\n27,L2\0" "217,A-2\0\r\n27,L3\0" "217,A-1\0\r\n"s;
  load(file);
  data::luxator5List().orderNumber = "A-1";
  data::RecordListModel list(m(), data::RecordListModel::Mode::Luxator5);
  ASSERT_TRUE(list.open());
  // Only the two A-1 records are listed, in file order; column 1 is Fabr.-Nr. (field 27).
  EXPECT_EQ(column(list, 1), (std::vector<std::string>{"L1", "L3"}));
  EXPECT_FALSE(list.hasAllButton());
  // In this mode the selection holds one row, so selecting row 0 clears row 1, which open had
  // selected.
  list.setSelected(0, true);  // single selection: the last row loses it
  EXPECT_EQ(list.selectedCount(), 1u);
  list.setFocusedRow(0);
  EXPECT_EQ(list.accept(), data::RecordListModel::OkResult::Closed);
  ASSERT_EQ(m().recordCount(), 1u);
  EXPECT_EQ(m().getField(1, 27), "L1");
  // L1 is both the first record of the file and the first listed row, so the index is 0.
  EXPECT_EQ(data::luxator5List().chosenRecord, 0);

  // A pre-selection chooses without the user: -1 the last listed record, -4 the record 2.
  for (auto [preselect, expected] : {std::pair{-1L, "L3"}, std::pair{-4L, "L3"}, std::pair{-2L, "L1"}}) {
    load(file);
    data::luxator5List().preselect = preselect;
    data::RecordListModel chosen(m(), data::RecordListModel::Mode::Luxator5);
    EXPECT_FALSE(chosen.open());
    EXPECT_TRUE(chosen.finished() && !chosen.cancelled());
    ASSERT_EQ(m().recordCount(), 1u);
    EXPECT_EQ(m().getField(1, 27), expected);
  }
  load(file);
  data::luxator5List().preselect = -3;  // record 1 is not listed under A-1
  data::RecordListModel none(m(), data::RecordListModel::Mode::Luxator5);
  // With no valid choice the list ends cancelled, not finished.
  EXPECT_FALSE(none.open());
  EXPECT_TRUE(none.cancelled());
}

TEST_F(RecordListTest, AtMost20000Rows) {
  std::string file = "VDE0204\r\n";
  // Field 3 of record i holds i, so the kept rows can be checked by value.
  for (int i = 0; i < 25000; ++i) file += "3," + std::to_string(i) + "\0\r\n"s;
  load(file);
  data::RecordListModel list(m());
  ASSERT_TRUE(list.open());
  // Only the first 20000 of the 25000 records are listed.
  EXPECT_EQ(list.rowCount(), 20000u);
  list.toggleAll();
  EXPECT_EQ(list.accept(), data::RecordListModel::OkResult::Closed);
  EXPECT_EQ(m().recordCount(), 20000u);
  // The last kept record (1-based number 20000) holds 19999, so the kept records are records 0 to
  // 19999 in file order.
  EXPECT_EQ(m().getField(20000, 3), "19999");
}

TEST_F(RecordListTest, WidthsFromSamplesAndTheFreeRest) {
  // Version 3.0 of VDE0LX5 gives the columns N., System, Addr and Datum.
  load("VDE0LX5,3.0\r\n24,x\0\r\n"s);
  data::RecordListModel list(m());
  // Each character measures 7 pixels.
  auto width = [](std::string_view s) { return static_cast<int>(s.size()) * 7; };
  list.computeWidths(width, 400);
  const auto& c = list.columns();
  EXPECT_EQ(c[0].width, 35);       // "9999 "
  EXPECT_EQ(c[1].width, 8 * 7 + 10);  // " 9 9999 " is wider than "System"
  EXPECT_EQ(c[2].width, 6 * 7 + 10);
  // The last column takes the free rest, 400 - 35 - 66 - 52 = 247, so the widths add up to exactly
  // the 400 available.
  EXPECT_EQ(c[3].width, 400 - 35 - 66 - 52);
  EXPECT_EQ(list.columnsWidth(), 400);
  EXPECT_FALSE(list.wantsWideDialog());
}

TEST(SortKey, Table) {
  // A leading letter counts as its character code times 1e6, plus the number after it ("A12" is
  // 65000012). Leading blanks are skipped, a comma is a decimal point, a time "12:30" reads as
  // 12.3, and an empty text is 0.
  EXPECT_DOUBLE_EQ(data::sortKey("A12"), 65e6 + 12);
  EXPECT_DOUBLE_EQ(data::sortKey("12"), 12);
  EXPECT_DOUBLE_EQ(data::sortKey("Keller"), 'K' * 1e6);
  EXPECT_DOUBLE_EQ(data::sortKey("  UV 3,5"), 'U' * 1e6 + 3.5);
  // Dates use the day count year*366 + month*31 + day, with "05" read as year 105: 38430 + 62 + 1
  // = 38493.
  EXPECT_DOUBLE_EQ(data::sortKey("1.2.05"), 105 * 366 + 2 * 31 + 1);
  EXPECT_DOUBLE_EQ(data::sortKey("R 12:30"), 'R' * 1e6 + 12.3);
  EXPECT_DOUBLE_EQ(data::sortKey(""), 0);
}

TEST_F(RecordListTest, SortRecordsByTwoKeysKeepsEqualRecordsInOrder) {
  data::DataFileWriter w("VDE0204");
  const char* rows[][3] = {{"B", "2", "r0"}, {"A", "9", "r1"}, {"B", "1", "r2"}, {"A", "9", "r3"}, {"A", "3", "r4"}};
  // The records get key 1 in field 3, key 2 in field 5 and a label in field 7.
  for (auto& r : rows) w.record().field(3, r[0]).field(5, r[1]).field(7, r[2]);
  load(w.bytes());
  m().selection() = {false, true, false, false, true};
  // The sort is by field 3 ascending, then field 5 descending. The A records by 9, 9, 3 give r1,
  // r3 (equal keys, file order kept), r4, and the B records by 2, 1 give r0, r2.
  data::SortRecords(m(), {{3, 1}, {5, -1}});
  std::vector<std::string> order;
  for (long i = 1; i <= 5; ++i) order.push_back(m().getField(i, 7));
  EXPECT_EQ(order, (std::vector<std::string>{"r1", "r3", "r4", "r0", "r2"}));
  // The selection moves with the records: r1 and r4 were selected and now sit at positions 0 and
  // 2.
  EXPECT_EQ(m().selection(), (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(RecordListTest, SortRecordsCarriesAutomaticNumbers) {
  // Neither record has field 27, so loading gives them automatic ids @001 and @002.
  load("VDE0701,4.0\r\n28,b\0\r\n28,a\0\r\n"s);
  EXPECT_EQ(m().getField(1, 27), "@001");
  EXPECT_EQ(m().getField(2, 27), "@002");
  data::SortRecords(m(), {{28, 1}});
  // After the sort the current record is reset, and each automatic id stays with its record: "a"
  // first with @002.
  EXPECT_EQ(m().currentRecord(), -1);
  EXPECT_EQ(m().getField(1, 27), "@002");
  EXPECT_EQ(m().getField(2, 27), "@001");
}

// Reading only some fields of a record gives exactly the texts Parse record leaves in them, for
// records that test every rule of the tokens and of the kind, in a plain fill, a batch job and
// neither; when a parse would run producers or give an automatic number, it declines.
TEST_F(RecordListTest, ExtractedFieldsAreWhatParseRecordLeaves) {
  // A 300-character value is placed in field 24 to test a long value.
  const std::string longValue(300, 'x');
  const std::string header40 = std::string(12, '0') + "5" + std::string(27, '0');
  const std::string files[] = {
      // 0701 family: kinds from field 2, field 322 named when it lacks letter and digit.
      "VDE0701\r\n2," + header40 + "\0" "27,A1\0" "22,1.2.05\0" "322,\0" "28, Kunde ; 24,x\0" "501,hoch\0"
      "\r\n27,A2\0" "28,\x01K\x02unde\0" "28,zweite\0" "322,DIN 1\0" "0,null\0" "551,weg\0" "22,\xEA\r\n"
      "27,A3;28,semi;;22,12:30;"s + "24," + longValue + "\r\n"s,
      "VDE0701,4.0\r\n27,B1\0" "2,kurz\0" "322,\0" "28,b\0" "\r\n"s,
      "VDE0701,S4_1.0\r\n27,C1\0" "28,c\0" "322,\0" "\r\n"s,
      // Tokens with control bytes, each read without them after the one before.
      "VDE0701,4.0\r\n27,D1\0" "28,\x01Kunde\0" "24,\x02Bohrmaschine\0" "22,\x03" "1.2.05\0" "\r\n"s,
      // KALO C: the version-4 marker in field 304 makes fields above 500 count.
      "VDE0101,2.0\r\n304,VDE0101,4.\0" "123,Haus\0" "505,B16\0" "\r\n123,Hof\0" "505,C10\0" "304,alt\0" "\r\n"s,
      "VDE0101,4.01\r\n123,Dach\0" "505,B10\0" "\r\n"s,
  };
  // The list includes field 0, 550 and 551, which some records lack or leave blank, so missing
  // fields must match the parse too.
  const std::vector<int> numbers = {2, 22, 24, 27, 28, 304, 322, 123, 501, 505, 550, 0, 551};
  struct Mode {
    bool plain, batch;
  } modes[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  int extracted = 0;
  for (const auto& file : files)
    for (const auto& mode : modes) {
      app::session().options.plainFill = mode.plain;
      app::session().options.batchDataFile = mode.batch ? "batch.ps" : "";
      // The session options are set before the load, so the load and both readings see the same
      // mode.
      load(file);
      for (size_t r = 0; r < m().recordCount(); ++r) {
        std::vector<std::string> texts;
        // A record that extractFields declines is skipped and not counted.
        if (!m().extractFields(r, numbers, texts)) continue;
        ++extracted;
        // The parse fills fields() for this record, and each extracted text must equal the parsed
        // field.
        m().parseRecord(r);
        for (size_t k = 0; k < numbers.size(); ++k)
          EXPECT_EQ(texts[k], m().fields().get(numbers[k]))
              << file.substr(0, 12) << " record " << r << " field " << numbers[k] << " plain " << mode.plain
              << " batch " << mode.batch;
      }
    }
  // The six files hold nine records, which makes 36 tries over the four modes; requiring 30 keeps
  // the test from passing just because everything declined.
  EXPECT_GE(extracted, 30);

  // The options are reset so the checks below, and later tests, start without plain fill or a
  // batch file.
  app::session().options.plainFill = false;
  app::session().options.batchDataFile.clear();
  load("VDE0701,4.0\r\n28,ohne Id\0\r\n"s);
  std::vector<std::string> texts;
  EXPECT_FALSE(m().extractFields(0, {28}, texts));  // an automatic number is due
  // Even a producer hook that does nothing makes extraction decline unless plain fill is on.
  data::setProducerHook([](data::DataModel&, const data::ParsedRecord&) {});
  load("VDE0701,4.0\r\n27,X\0" "28,a\0\r\n"s);
  EXPECT_FALSE(m().extractFields(0, {28}, texts));  // the producers would run
  app::session().options.plainFill = true;
  EXPECT_TRUE(m().extractFields(0, {28}, texts));  // in a plain fill they do not run
  EXPECT_EQ(texts, std::vector<std::string>{"a"});
  app::session().options.plainFill = false;
  // The hook is removed so other tests run without producers.
  data::setProducerHook(nullptr);
}

// With producers running, the sort parses whole records and sorts by what they produced.
TEST_F(RecordListTest, SortRecordsSortsByProducedFieldsWhenProducersRun) {
  data::setProducerHook([](data::DataModel& model, const data::ParsedRecord&) {
    // Field 99 never occurs in the file: the producer sets it to "1" for customer "b" and "2"
    // otherwise.
    model.fields().set(99, std::string(model.fields().get(28)) == "b" ? "1" : "2");
  });
  load("VDE0701,4.0\r\n27,X\0" "28,a\0\r\n27,Y\0" "28,b\0\r\n"s);
  // Sorting by field 99 ascending puts Y (customer b, value "1") before X.
  data::SortRecords(m(), {{99, 1}});
  EXPECT_EQ(m().getField(1, 27), "Y");
  EXPECT_EQ(m().getField(2, 27), "X");
  // The hook is cleared so later tests see no producers.
  data::setProducerHook(nullptr);
}

}  // namespace
