// Loading data files with their messages, the kind choice, writing values back, saving, the table
// file for a DDE partner and the naming of a file just read from a tester.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "app/messages.h"
#include "data/data_kind.h"
#include "data/data_writer.h"
#include "data/kind_choice.h"
#include "data/loading.h"
#include "data/new_data_file.h"
#include "data/saving.h"
#include "data/table_file.h"
#include "data_fixture.h"
#include "platform/clock.h"

using namespace std::string_literals;

namespace {

// Builds the path of a shipped demo file below the source directory given as TNV_SOURCE_DIR.
std::string demo(const std::string& name) { return std::string(TNV_SOURCE_DIR) + "/demodata/" + name; }

// m() is the shared model; field(recordNo, n) reads field n of a record counted from 1.
class LoadingTest : public DataTest {
 protected:
  data::DataModel& m() { return data::model(); }
  std::string field(long recordNo, int n) { return m().getField(recordNo, n); }
};

TEST_F(LoadingTest, RefusedFilesSayWhy) {
  struct Case {
    const char* name;
    std::string bytes;  // "" with missing: no file at all
    std::string message;
  } cases[] = {
      {"neun.ps", "VDE0701\r\n", "Unzulässige Daten-Datei '%s' (90000009)."},
      {"kopf.ps", "VDE0799\r\n27,A\0\r\n"s, "Unzulässige Daten-Datei '%s' (90000000)."},
      {"leer.ps", "VDE0701,4.0\r\n\r\n\r\n", "Die Datei '%s' enthält nicht die erwarteten Daten."},
  };
  // Each case is written to a file the loader must refuse: the load returns 0, the last message
  // names the file's path and the model keeps no records.
  for (const auto& c : cases) {
    std::string p = write(c.name, c.bytes);
    EXPECT_EQ(data::LoadDataFile(p), 0) << c.name;
    ASSERT_FALSE(shown().empty());
    std::string expected = c.message;
    // The expected text holds %s where the path goes; replacing those two characters gives the
    // exact message.
    expected.replace(expected.find("%s"), 2, p);
    EXPECT_EQ(shown().back(), expected);
    EXPECT_EQ(m().recordCount(), 0u);
  }
  // A path with no file behind it gets the cannot-open message.
  EXPECT_EQ(data::LoadDataFile(path("fehlt.ps")), 0);
  EXPECT_EQ(shown().back(), "Die Datei '" + path("fehlt.ps") + "' kann nicht geöffnet werden.");
  EXPECT_EQ(data::LoadDataFile(path("")), 0);  // a folder is no data file
}

TEST_F(LoadingTest, TooLargeFileIsRefusedWithItsSize) {
  std::string p = path("gross.ps");
  {
    // The header is written, then a seek to byte 50000000 and one more byte give a file of
    // 50000001 bytes without writing the bytes between.
    FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("VDE0701\r\n", f);
    std::fseek(f, 50000000, SEEK_SET);
    std::fputc('x', f);
    std::fclose(f);
  }
  EXPECT_EQ(data::LoadDataFile(p), 0);
  // The size alone refuses the file, with code 140000001.
  EXPECT_EQ(shown().back(), "Unzulässige Daten-Datei '" + p + "' (140000001).");
}

TEST_F(LoadingTest, TwoKindsOfferTheChoiceAndKeepOnlyTheChosenRecords) {
  std::vector<std::string> offered;
  // The runner stands in for the kind dialog: it keeps the offered names, picks index 1 and
  // accepts, so the 0702 kind is loaded.
  data::setKindChoiceRunner([&](data::KindChoice& choice) {
    offered = choice.names();
    choice.select(1);
    choice.accept();
  });
  ASSERT_EQ(data::LoadDataFile(demo("Doranex_Werkstatt.ps")), 1);
  EXPECT_EQ(offered, (std::vector<std::string>{"DORANEX/MIRALEX 0701S", "DORANEX/MIRALEX 0702S"}));
  EXPECT_EQ(m().fileKind(), data::kDoranex0702);
  // Only the three records of the chosen kind stay.
  ASSERT_EQ(m().recordCount(), 3u);
  EXPECT_EQ(field(1, 27), "BM-112");
  EXPECT_EQ(field(2, 57), "Wasserkocher");  // the older 0701 layout: appliance in 57..59
  EXPECT_EQ(field(3, 27), "@001");  // no identifier in the file
  EXPECT_EQ(field(1, 61), "Kanzlei Dr. Wei\xDF");  // customer in 61..64
  EXPECT_EQ(field(1, 7), "0,15 Ohm");
  EXPECT_EQ(m().currentPath, demo("Doranex_Werkstatt.ps"));
}

// Every shipped demo file loads with the data kinds it was made for (a file of several kinds offers
// them in the kind choice) and all its records; a demo file without a row here fails the test.
TEST_F(LoadingTest, EveryDemoFileHoldsItsDataKinds) {
  using namespace data;
  struct Case {
    const char* name;
    std::vector<int> kinds;
    size_t records;  // of the first kind
  } cases[] = {
      {"Kalorin_0100S_Wohnhaus.pp", {kKalo0100S}, 5},
      {"Kalorin_C_Verwaltung.pt", {kKaloC}, 6},
      {"Kalorin_QSM-T_Sporthalle.pt", {kKaloC}, 3},
      {"Kalorin_M_Praxis.pt", {kKaloC}, 4},
      {"Doranex_Werkstatt.ps", {kDoranex0701, kDoranex0702}, 3},
      {"Doranex_0701S_Hausmeister.ps", {kDoranex0701_0702}, 4},
      {"Doranex_0751_Klinikum.ps", {kDoranex0751}, 4},
      {"Doranex_601_Zahnarztpraxis.ps", {kDoranex601}, 4},
      {"Doranex_601_IEC1010_Labor.ps", {kDoranex601Iec1010}, 4},
      {"Doranex_60335_Hotel.ps", {kDoranex60335}, 4},
      {"Doranex_60950_Buero.ps", {kDoranex60950}, 5},
      {"Doranex_601_BS_Clinic.ps", {kDoranex601Bs}, 3},
      {"Doranex_QVN-W_Metallbau.ps", {kDoranexQvnW}, 3},
      {"Doranex4_Baeckerei.ps", {kDoranex4}, 5},
      {"Luxator_Lager.pm", {kLx5}, 4},
      {"G7100-0815.pm", {kLx5}, 2},
      {"Kalorin204_Maschinenhalle.p2", {kKalo204}, 4},
  };
  // listed collects every name in the table, so the directory walk at the end can find demo files
  // without a row.
  std::set<std::string> listed;
  for (const auto& c : cases) {
    listed.insert(c.name);
    std::vector<int> offered;
    // The runner accepts without selecting, so the first kind stays; that is why records counts
    // the first kind only.
    data::setKindChoiceRunner([&](data::KindChoice& choice) {
      offered = choice.kinds();
      choice.accept();
    });
    ASSERT_EQ(data::LoadDataFile(demo(c.name)), 1) << c.name;
    EXPECT_TRUE(shown().empty()) << c.name << ": " << shown().front();
    // A file of one kind never calls the runner, so the model's kind stands in for the offered
    // list and the same table row applies.
    if (offered.empty()) offered = {m().fileKind()};
    EXPECT_EQ(offered, c.kinds) << c.name;
    EXPECT_EQ(m().fileKind(), c.kinds.front()) << c.name;
    EXPECT_EQ(m().recordCount(), c.records) << c.name;
    // The extension is the one of the header's data type.
    const std::string bytes = platform::readFile(demo(c.name)).value_or("");
    // The extension without its dot, e.g. "Luxator_Lager.pm" gives "pm".
    const std::string ext = std::filesystem::path(c.name).extension().string().substr(1);
    const data::TypeCode* type = nullptr;
    // The type code whose code string starts the file is taken; when several match, the last one
    // in kTypeCodes wins.
    for (const auto& t : kTypeCodes)
      if (bytes.compare(0, std::strlen(t.code), t.code) == 0) type = &t;
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(ext, type->extension) << c.name;
  }
  // The runner is reset so that later loads go through the host's answers.
  data::setKindChoiceRunner(nullptr);
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TNV_SOURCE_DIR) + "/demodata"))
    if (entry.path().extension() != ".md") {
      EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(LoadingTest, KindChoiceThroughTheHostAndItsCancel) {
  // Without a runner the choice goes through the host: an answer naming a kind selects it.
  answer("DORANEX/MIRALEX 0702S");
  ASSERT_EQ(data::LoadDataFile(demo("Doranex_Werkstatt.ps")), 1);
  EXPECT_EQ(m().recordCount(), 3u);

  // currentPath is set before the cancelled load to show that a cancel drops the records but keeps
  // the path.
  m().currentPath = "vorher.ps";
  answer("cancel");
  EXPECT_EQ(data::LoadDataFile(demo("Doranex_Werkstatt.ps")), 0);
  EXPECT_EQ(m().recordCount(), 0u);
  EXPECT_EQ(m().fileKind(), data::kDoranex0701);  // the kind of the header, not a chosen one
  EXPECT_EQ(m().currentPath, "vorher.ps");
}

TEST_F(LoadingTest, RecordListDecidesWhichRecordsStay) {
  data::setRecordListRunner([](data::RecordListModel& list) {
    ASSERT_EQ(list.rowCount(), 6u);
    EXPECT_EQ(list.cell(0, 1), "Verwaltung Haus A");
    list.toggleAll();  // the last row was selected: now all are
    // Clearing rows 0 and 2 leaves four of the six rows, so four records stay, and the first of
    // them is the file's second record.
    list.setSelected(0, false);
    list.setSelected(2, false);
    list.accept();
  });
  ASSERT_EQ(data::LoadDataFile(demo("Kalorin_C_Verwaltung.pt")), 1);
  EXPECT_EQ(m().fileKind(), data::kKaloC);
  ASSERT_EQ(m().recordCount(), 4u);
  EXPECT_EQ(field(1, 126), "B\xFCro 1.14 Steckdosen");
  EXPECT_EQ(field(1, 109), "0,47 Ohm");
  EXPECT_EQ(field(1, 507), "TYP A");  // version 4 keeps the fields above 500

  // Cancelling the list makes the load return 0 and leaves no records.
  data::setRecordListRunner([](data::RecordListModel& list) { list.cancel(); });
  EXPECT_EQ(data::LoadDataFile(demo("Kalorin_C_Verwaltung.pt")), 0);
  EXPECT_EQ(m().recordCount(), 0u);
}

TEST_F(LoadingTest, BatchJobTakesEveryRecordWithoutTheList) {
  app::session().options.batchDataFile = demo("Luxator_Lager.pm");
  // A batch data file means no record list: the runner fails the test if it is called, and all
  // four records end up selected.
  data::setRecordListRunner([](data::RecordListModel&) { FAIL() << "no list in a batch job"; });
  ASSERT_EQ(data::LoadDataFile(demo("Luxator_Lager.pm")), 1);
  EXPECT_EQ(m().recordCount(), 4u);
  EXPECT_EQ(m().selection(), std::vector<bool>(4, true));
  EXPECT_EQ(field(3, 24), "Folienschwei\xDF" "ger\xE4t");
}

// A file cut to the record limit says how many records it dropped.
TEST_F(LoadingTest, RecordsBeyondTheLimitAreCountedInAMessage) {
  std::string demoText = platform::readFile(demo("Luxator_Lager.pm")).value_or("");
  // Only the demo's header line, up to and including its first CRLF, is kept, and 100003 records
  // are added, three over the limit of 100000.
  std::string big = demoText.substr(0, demoText.find("\r\n") + 2);
  for (int i = 0; i < 100003; ++i) big += "24,Bohrmaschine\r\n";
  std::string p = path("gross.pm");
  ASSERT_TRUE(platform::writeFileAtomic(p, big));
  // Batch mode keeps the record list from being shown.
  app::session().options.batchDataFile = p;
  ASSERT_EQ(data::LoadDataFile(p), 1);
  EXPECT_EQ(m().recordCount(), 100000u);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().front(),
            "Die Datei '" + p + "' enthält mehr als 100000 Datensätze: 3 Datensätze wurden nicht geladen.");
}

TEST_F(LoadingTest, TableRequestOfADdePartnerTakesATableFile) {
  data::FieldTable t;
  t.set(1, "eins");
  // A table file of a header and two rows: with a pending request (state 1, tableMode), loading it
  // makes it the target, so state becomes 2, rowCount 2 and targetPath the file.
  std::string table = write("ziel.pdb", data::tableHeaderLine() + data::tableRow(t) + data::tableRow(t));
  m().tableRequest.state = 1;
  m().tableRequest.tableMode = true;
  ASSERT_EQ(data::LoadDataFile(table), 1);
  EXPECT_EQ(m().tableRequest.state, 2);
  EXPECT_EQ(m().tableRequest.rowCount, 2);
  EXPECT_EQ(m().tableRequest.targetPath, table);

  // A data file instead: OK in the record list writes the selected records as a table.
  m().tableRequest = data::TableRequest{};
  m().tableRequest.state = 1;
  m().tableRequest.tableMode = true;
  answer("");  // no table file chosen: the list stays open, and here it is cancelled
  EXPECT_EQ(data::LoadDataFile(demo("Luxator_Lager.pm")), 0);
  // The cancelled list leaves the request pending at state 1.
  EXPECT_EQ(m().tableRequest.state, 1);
  answer(path("aus.pdb"));
  // With a table file named, the four records are written there as rows and read back as four.
  ASSERT_EQ(data::LoadDataFile(demo("Luxator_Lager.pm")), 1);
  EXPECT_EQ(m().tableRequest.state, 2);
  EXPECT_EQ(m().tableRequest.rowCount, 4);
  EXPECT_EQ(m().tableRequest.targetPath, path("aus.pdb"));
  EXPECT_EQ(data::ReadTableFile(path("aus.pdb")), 4);
}

TEST_F(LoadingTest, WriteBackReplacesAndAppendsTokensThatReloadAsWritten) {
  // Record 1 holds tokens 27, 30 and 40 separated by NUL bytes; record 2 holds only 27.
  std::string file = write("werte.ps", "VDE0701,4.0\r\n27,A1\0" "30,0,12 \xEA\0" "40,alt\0\r\n27,A2\0\r\n"s);
  app::session().options.batchDataFile = file;
  ASSERT_EQ(data::LoadDataFile(file), 1);
  ASSERT_EQ(field(1, 27), "A1");
  m().fields().set(90, "neu \xB5" "A");  // the value test's edit field
  m().fields().set(40, "alt");
  // As the expected line shows, 41 takes the text of field 90, 40 and 30 are written from their
  // own fields, and empty field 42 is added as "-"; tokens already in the line are replaced in
  // place, new ones appended.
  std::vector<data::WriteBackEntry> entries = {{90, 41}, {0, 40}, {0, 42}, {0, 30}};
  ASSERT_EQ(data::WriteBackRecord(entries), 1);
  EXPECT_TRUE(m().changed);
  EXPECT_EQ(m().recordLine(0), "27,A1\0" "30,0,12 Ohm\0" "40,alt\0" "41,neu \xE6" "A\0" "42,-"s);
  EXPECT_EQ(field(2, 27), "A2");  // the next record moved with the grown line

  // The image is saved and reloaded to show that each written token reads back as the value that
  // was set.
  ASSERT_TRUE(platform::writeFileAtomic(file, std::string(m().image())));
  ASSERT_EQ(data::LoadDataFile(file), 1);
  EXPECT_EQ(field(1, 41), "neu \xB5" "A");
  EXPECT_EQ(field(1, 42), "-");
  EXPECT_EQ(field(1, 30), "0,12 Ohm");
  EXPECT_EQ(field(2, 27), "A2");

  m().changed = false;
  // Reading record 1 makes it current again; a write-back whose tokens equal the line leaves
  // changed false.
  field(1, 27);
  ASSERT_EQ(data::WriteBackRecord({{0, 41}}), 1);  // nothing differs
  EXPECT_FALSE(m().changed);
}

TEST_F(LoadingTest, WriteBackKeepsSemicolonRecordsWhole) {
  std::string file = write("semi.ps", "VDE0701,4.0\r\n40,a;27,B1;41,x\r\n"s);
  ASSERT_EQ(data::LoadDataFile(file), 1);
  field(1, 27);
  // The semicolon inside the value is written as a space, so the record's own semicolons still
  // separate its tokens.
  m().fields().set(40, "neu;wert");
  ASSERT_EQ(data::WriteBackRecord({{0, 40}}), 1);
  EXPECT_EQ(m().recordLine(0), "40,neu wert;27,B1;41,x"s);
  // The cached record is dropped so the next read parses the written line again.
  m().forgetCurrentRecord();
  EXPECT_EQ(field(1, 27), "B1");
  EXPECT_EQ(field(1, 41), "x");
}

TEST_F(LoadingTest, SaveChangedDataGoesThroughTheTemporaryCopy) {
  std::string file = write("orig.ps", "VDE0701,4.0\r\n27,A1\0\r\n"s);
  ASSERT_EQ(data::LoadDataFile(file), 1);
  field(1, 27);
  m().fields().set(41, "x");
  ASSERT_EQ(data::WriteBackRecord({{0, 41}}), 1);

  // Queued answers: yes to saving, an empty name asks again, and no ends it with 0 while the
  // original file stays as it was.
  answer("yes");
  answer("");  // no name: asked again
  answer("no");
  EXPECT_EQ(data::SaveChangedData(), 0);
  EXPECT_EQ(read(file), "VDE0701,4.0\r\n27,A1\0\r\n"s);

  std::string target = path("neu.ps");
  answer("yes");
  answer(target);
  // A named target gets the image, the temporary copy is gone afterwards, and currentPath moves to
  // the target.
  EXPECT_EQ(data::SaveChangedData(), 1);
  EXPECT_EQ(read(target), m().image());
  EXPECT_FALSE(platform::fileExists(path(data::kSaveTempName)));
  EXPECT_EQ(m().currentPath, target);

  answer("yes");
  // A folder that does not exist makes the save fail with 0; the image stays in the file named by
  // kSaveTempName and the message says so.
  answer(path("kein/ordner/x.ps"));
  EXPECT_EQ(data::SaveChangedData(), 0);
  EXPECT_EQ(shown().back(), "Daten werden in der Datei vtstemp.~ps gespeichert.");
  EXPECT_EQ(read(path(data::kSaveTempName)), m().image());

  // A file the user made read-only is not replaced: the data go to a copy as above.
  platform::removeFile(path(data::kSaveTempName));
  std::string locked = write("gesperrt.ps", "VDE0701,4.0\r\n"s);
  // Mode 0444 makes the target read-only for the save that follows.
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  answer("yes");
  answer(locked);
  EXPECT_EQ(data::SaveChangedData(), 0);
  EXPECT_EQ(read(locked), "VDE0701,4.0\r\n"s);
  EXPECT_EQ(shown().back(), "Daten werden in der Datei vtstemp.~ps gespeichert.");
}

// A record list closed without a choice clears the record table; the values written back before
// stay in the data, which a save then writes.
TEST_F(LoadingTest, ValuesWrittenBackOutliveTheRecordTable) {
  std::string file = write("orig.ps", "VDE0701,4.0\r\n27,A1\0\r\n27,B2\0\r\n"s);
  ASSERT_EQ(data::LoadDataFile(file), 1);
  field(1, 27);
  m().fields().set(41, "x");
  ASSERT_EQ(data::WriteBackRecord({{0, 41}}), 1);
  // Clearing the record table still leaves the token 41 written back in record 1 of the image.
  m().clearRecords();
  EXPECT_EQ(std::string(m().image()), "VDE0701,4.0\r\n27,A1\0" "41,x\r\n27,B2\0\r\n"s);
}

// The data a tester just sent never replace a data file the user made read-only: they stay in
// their temporary file, and the user is told where.
TEST_F(LoadingTest, AFileJustReadNeverReplacesAReadOnlyDataFile) {
  const std::string temp = write("vtstemp.pt", "VDE0100,3.0\r\n"), target = write("anlage.pt", "alt");
  // The read-only target makes StoreReadFile return false; neither file changes, and the message
  // names the temporary file.
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  EXPECT_FALSE(data::StoreReadFile(temp, target));
  EXPECT_EQ(read(target), "alt");
  EXPECT_EQ(read(temp), "VDE0100,3.0\r\n");
  EXPECT_EQ(shown().back(), "Daten werden in der Datei " + temp + " gespeichert.");
}

TEST_F(LoadingTest, AppendingToATableFileAsksFirst) {
  // A batch data file set skips the record list, so all four records are loaded.
  app::session().options.batchDataFile = "x";
  ASSERT_EQ(data::LoadDataFile(demo("Luxator_Lager.pm")), 1);
  data::FieldTable t;
  t.set(1, "alt");
  std::string five = data::tableHeaderLine();
  for (int i = 0; i < 5; ++i) five += data::tableRow(t);
  std::string table = write("dde.pdb", five);

  // Two noes refuse first appending and then overwriting: the result is -1 and the file keeps its
  // five rows.
  answer("no");
  answer("no");
  EXPECT_EQ(data::AppendToTableFile(table), -1);
  EXPECT_EQ(shown()[shown().size() - 2], "Daten an 5 Datensätze in Datei " + table + " anfügen?");
  EXPECT_EQ(shown().back(), "Datei  " + table + " überschreiben?");
  EXPECT_EQ(read(table), five);

  answer("yes");
  // Appending the four loaded records to the five rows gives 9.
  EXPECT_EQ(data::AppendToTableFile(table), 9);
  EXPECT_EQ(data::ReadTableFile(table), 9);

  // No to appending but yes to overwriting leaves just the four records.
  answer("no");
  answer("yes");
  EXPECT_EQ(data::AppendToTableFile(table), 4);
  EXPECT_EQ(data::ReadTableFile(table), 4);

  std::string bad = write("kaputt.pdb", "F001\r\n");
  // A file with no valid table asks only whether to overwrite: no gives -1, yes writes the four
  // records.
  answer("no");
  EXPECT_EQ(data::AppendToTableFile(bad), -1);
  EXPECT_EQ(shown().back(), "Datei enthält keine gültigen Daten. Überschreiben?");
  answer("yes");
  EXPECT_EQ(data::AppendToTableFile(bad), 4);
  EXPECT_EQ(data::AppendToTableFile(path("frisch.pdb")), 4);  // a new file asks nothing
}

TEST_F(LoadingTest, NewDataFileNamesAndExtensions) {
  std::tm t{};
  // tm_mon counts from 0, so 2 is March and appears as "03" in the name built from the time as
  // year_month_day_hour_minute_second.
  t.tm_year = 2019 - 1900, t.tm_mon = 2, t.tm_mday = 11, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 7;
  // The folder of the first argument is kept and its file name replaced; the second argument picks
  // the extension, 2 giving pt, 5 giving p2 and 3 giving ps.
  EXPECT_EQ(data::proposedDataFileName("/d/alt.ps", 2, t), "/d/2019_03_11_09_05_07.pt");
  EXPECT_EQ(data::proposedDataFileName("/d/", 5, t), "/d/2019_03_11_09_05_07.p2");
  EXPECT_EQ(data::proposedDataFileName("", 3, t), "2019_03_11_09_05_07.ps");
  EXPECT_EQ(data::logFileNameFor("/d/a.ps"), "/d/a.LOG");
  // "a.ps" loses its extension for ".LOG", while "a.xml12" keeps it and gets ".LOG" appended; the
  // dot in the folder name "/d.x" is not taken as an extension.
  EXPECT_EQ(data::logFileNameFor("/d/a.xml12"), "/d/a.xml12.LOG");
  EXPECT_EQ(data::logFileNameFor("/d.x/abc"), "/d.x/abc.LOG");
}

TEST_F(LoadingTest, NameNewDataFileTwiceInOneSecondReplacesTheFirst) {
  platform::FakeClock clock;
  std::tm t{};
  t.tm_year = 2019 - 1900, t.tm_mon = 4, t.tm_mday = 7, t.tm_hour = 14, t.tm_min = 30, t.tm_sec = 0;
  // A fixed clock makes every name in this test the same time stamp.
  clock.setLocalTime(t);
  platform::setClockForTesting(&clock);
  std::filesystem::create_directories(root_ / "daten");
  app::settings().lfnPP[0] = (root_ / "daten").string() + "/";
  // lfnPP[0] gives the folder, and with lfiPP 4 the name ends in .pm.
  app::settings().lfiPP = 4;

  std::string temp1 = write("TNV1.tmp", "VDE0LX5\r\n27,erste\0\r\n"s);
  std::string log = write("reader.log", "log");
  // The temporary file and the log are moved under the time-stamp name, the log with .LOG; the new
  // name is stored in lfnPP[1].
  std::string name = data::NameNewDataFile(temp1, log);
  EXPECT_EQ(name, (root_ / "daten" / "2019_05_07_14_30_00.pm").string());
  EXPECT_FALSE(platform::fileExists(temp1));
  EXPECT_FALSE(platform::fileExists(log));
  EXPECT_EQ(read((root_ / "daten" / "2019_05_07_14_30_00.LOG").string()), "log");
  EXPECT_EQ(app::settings().lfnPP[1], name);

  std::string temp2 = write("TNV2.tmp", "VDE0LX5\r\n27,zweite\0\r\n"s);
  // A second file in the same second gets the same name and replaces the first one's content.
  EXPECT_EQ(data::NameNewDataFile(temp2), name);
  EXPECT_EQ(read(name), "VDE0LX5\r\n27,zweite\0\r\n"s);

  // A folder that is gone: the file goes to the data folder, with unsafe characters replaced.
  app::settings().lfnPP[0] = (root_ / "weg" / "x?y.pm").string();
  std::string temp3 = write("TNV3.tmp", "VDE0LX5\r\n27,dritte\0\r\n"s);
  // The name then lands in dataPath with the same time stamp.
  EXPECT_EQ(data::NameNewDataFile(temp3), app::settings().dataPath + "2019_05_07_14_30_00.pm");

  // ASKFNAME: the name comes from the save dialog; cancel leaves the temporary file.
  app::settings().askFileName = 1;
  std::string temp4 = write("TNV4.tmp", "VDE0LX5\r\n27,vierte\0\r\n"s);
  answer("cancel");
  // A cancelled dialog returns an empty name and keeps the temporary file; a chosen path is
  // returned as it is.
  EXPECT_EQ(data::NameNewDataFile(temp4), "");
  EXPECT_TRUE(platform::fileExists(temp4));
  answer(path("gewaehlt.pm"));
  EXPECT_EQ(data::NameNewDataFile(temp4), path("gewaehlt.pm"));

  std::string temp5 = write("TNV5.tmp", "x");
  app::settings().askFileName = 0;
  app::settings().lfnPP[0] = "/proc/";  // a folder that exists but takes no files
  // Writing into /proc fails: an empty name is returned, the next-to-last message names the
  // attempted file and the last one says where the data stay.
  EXPECT_EQ(data::NameNewDataFile(temp5), "");
  ASSERT_GE(shown().size(), 2u);
  EXPECT_EQ(shown()[shown().size() - 2].substr(0, 20), "Die Datei '/proc/201");
  EXPECT_EQ(shown().back(), "Daten werden in der Datei " + temp5 + " gespeichert.");
  EXPECT_TRUE(platform::fileExists(temp5));
  // The real clock is restored so later tests do not see the fixed time.
  platform::setClockForTesting(nullptr);
}

}  // namespace
