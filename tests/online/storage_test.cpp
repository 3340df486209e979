/*
 * Tests how test records become stored text. makeTestRecordLine turns a TestRecord into one line
 * of number,value tokens. SaveGuidedTestRecord appends those lines to a per-appliance .pm file and
 * writes an order file under AMS/VDE. OpenTestDataFile decides between appending and overwriting,
 * and CreateProtocolFile picks a free numbered protocol name. Each test works in a data folder
 * that SetUp creates under tmp; dialog answers come from host's answer script, and the tests check
 * the texts host records as shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "data/field_table.h"
#include "online/ams_files.h"
#include "online/protocol_file.h"
#include "online/test_data_file.h"
#include "online/test_storage.h"
#include "online_test_support.h"

namespace online {
namespace {

// Bytes with NULs inside, from a string literal.
template <size_t N>
std::string bin(const char (&text)[N]) {
  // N counts the literal's closing NUL, so N - 1 keeps every byte before it. The length is passed
  // explicitly, so embedded NULs survive: bin("a\0b") has size 3.
  return std::string(text, N - 1);
}

class StorageTest : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // data ends in a slash, so later paths are built by plain concatenation, as in data + "A1.pm".
    data = tmp + "/data/";
    platform::makeDirs(data);
  }
  // A missing file reads as "<missing>", so a failed comparison prints a readable value instead of
  // throwing.
  std::string read(const std::string& path) { return platform::readFile(path).value_or("<missing>"); }
  std::string data;
};

TEST_F(StorageTest, RecordLineReadsBackThroughTheDataLayer) {
  TestRecord r;
  r.set(3, "0.10 Ohm");
  r.set(27, "A1");
  r.set(211, ansi("Kühlschrank \xB5"));
  RecordWriteOptions o;
  o.guidedTest = false;
  std::string line = makeTestRecordLine(r, o);
  data::FieldTable table;
  // When no separator is left, next becomes line.size(), so the last token is still taken and at
  // then passes the end.
  for (size_t at = 0, next; at < line.size(); at = next + 1) {
    // Tokens are split at NUL or CR, the two separators the writer uses.
    next = line.find_first_of(std::string("\0\r", 2), at);
    if (next == std::string::npos) next = line.size();
    std::string token = line.substr(at, next - at);
    size_t comma = token.find(',');
    // Tokens without a comma are skipped, such as the LF left after the final CR.
    if (comma == std::string::npos) continue;
    // Each token is split at its first comma into a field number and text, and the text is handed
    // to the table as OEM text.
    table.setFromOem(std::stoi(token.substr(0, comma)), token.substr(comma + 1));
  }
  TestRecord back;
  back.copyFrom(table);
  EXPECT_EQ(back.get(3), r.get(3));
  EXPECT_EQ(back.get(27), "A1");
  // Field 211 holds non-ASCII text, so equality here shows the writer's encoding is undone by
  // setFromOem.
  EXPECT_EQ(back.get(211), r.get(211));
}

TEST_F(StorageTest, FieldListHoldsTheRecordFieldsInOrder) {
  const auto& f = testRecordFields();
  // Pins the list: 174 ascending, distinct entries from 3 to 363.
  EXPECT_EQ(f.size(), 174u);
  EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
  EXPECT_EQ(std::set<int>(f.begin(), f.end()).size(), f.size());
  EXPECT_EQ(f.front(), 3);
  EXPECT_EQ(f.back(), 363);
  // These numbers may be set in a record, but having no list entry, they are never written as
  // their own tokens.
  for (int absent : {293, 294, 343, 289, 358}) EXPECT_EQ(std::count(f.begin(), f.end(), absent), 0) << absent;
}

TEST_F(StorageTest, RecordLineIsWrittenByteForByte) {
  TestRecord r;
  r.set(27, "A1");
  r.set(3, "0.10 Ohm");
  r.set(213, "line\r\nbreak");
  r.set(211, ansi("Kühlschrank"));
  r.set(500, "not listed");
  RecordWriteOptions o;
  o.guidedTest = false;
  // Tokens come out in list order, whatever order the fields were set in. Field 500 is dropped as
  // unlisted. The CR and LF inside 213 each become a space. The ansi() text is written converted,
  // as K\x81hlschrank. Fields are separated by NUL, and the line ends in CRLF.
  EXPECT_EQ(makeTestRecordLine(r, o), bin("3,0.10 Ohm\0" "27,A1\0" "211,K\x81hlschrank\0" "213,line  break\r\n"));
  // readTargetNamed only changes the separator from NUL to CR.
  o.readTargetNamed = true;
  EXPECT_EQ(makeTestRecordLine(r, o), "3,0.10 Ohm\r27,A1\r211,K\x81hlschrank\r213,line  break\r\n");
  r.clear(3);  // without field 3 every field has its separator
  o.readTargetNamed = false;
  // The first six bytes are the separator and the 27 token, so field 27 now starts the line after
  // a NUL.
  EXPECT_EQ(makeTestRecordLine(r, o).substr(0, 6), bin("\0" "27,A1"));
}

TEST_F(StorageTest, GuidedTestClearsReasonsOfACompleteTestAndMergesPositions) {
  TestRecord r;
  r.set(27, "A1");
  r.set(220, "- Anschluss befindet sich hinter einem Schrank");
  r.set(226, "1");
  r.set(13, "0.100 mA");
  r.set(293, "0.200 mA");
  r.set(19, "1.00 mA");
  r.set(294, "0.50 mA");
  r.set(340, "0.300 mA");  // no second position measured: the first stays
  RecordWriteOptions o;
  o.touchCurrentStage = 3;
  // touchCurrentStage 3 with no field 250 set makes the writer leave out the reasons in 220 and
  // 226.
  std::string line = makeTestRecordLine(r, o);
  EXPECT_EQ(line.find("220,"), std::string::npos);
  EXPECT_EQ(line.find("226,"), std::string::npos);
  // The writer changes the record itself. Field 13 took 293's 0.200 mA over its own 0.100, and 19
  // kept 1.00 mA over 294's 0.50, so in these cases each pair keeps the larger reading.
  EXPECT_EQ(r.get(13), "0.200 mA");
  EXPECT_EQ(r.get(19), "1.00 mA");
  EXPECT_EQ(r.get(340), "0.300 mA");

  TestRecord partial;
  // Setting field 250 makes the same options keep reason 226 in the line.
  partial.set(250, "X");
  partial.set(226, "1");
  EXPECT_NE(makeTestRecordLine(partial, o).find("226,1"), std::string::npos);
}

TEST_F(StorageTest, SavingTwiceAppendsTwoLinesUnderOneHeader) {
  GuidedTestState dlg;
  for (int f : {203, 323, 324, 325}) dlg.record.clear(f);  // the lists' texts
  dlg.record.set(27, "A/B 1");
  dlg.record.set(217, "77");
  dlg.record.set(159, "OK");
  // An empty second member means there is no read target, so the record goes to the appliance file
  // named after field 27.
  SaveTargets targets{data, ""};
  ASSERT_EQ(SaveGuidedTestRecord(dlg, targets), 1);
  ASSERT_EQ(SaveGuidedTestRecord(dlg, targets), 1);
  // The line starts with NUL because field 3 is absent; the slash and space of field 27 became
  // underscores.
  std::string line = bin("\0" "27,A_B_1\0" "159,OK\0" "217,77\r\n");
  // The header appears once: it is written only when the file is created, and the second save
  // appends an identical line.
  EXPECT_EQ(read(data + "A_B_1.pm"), "VDE0LX5,2.01\r\n" + line + line);
  // Field 217 names the order file under AMS/VDE.
  EXPECT_TRUE(platform::fileExists(data + "AMS/VDE/77.vde"));

  dlg.record.set(27, " ");
  // A field 27 holding only a space is refused, and nothing is saved.
  EXPECT_EQ(SaveGuidedTestRecord(dlg, targets), 0);
  // A long serial is cut; the folder never is.
  EXPECT_EQ(applianceDataFilePath(data, std::string(120, 'S')), data + std::string(96, 'S') + ".pm");
}

TEST_F(StorageTest, ReadTargetFileTakesTheRecordInsteadOfTheOrderFile) {
  GuidedTestState dlg;
  for (int f : {203, 323, 324, 325}) dlg.record.clear(f);
  dlg.record.set(27, "A1");
  dlg.record.set(217, "77");
  ASSERT_TRUE(platform::writeFileAtomic(data + "target.pm", "old contents"));
  ASSERT_EQ(SaveGuidedTestRecord(dlg, {data, data + "target.pm"}), 1);
  // The target's old contents are replaced by the header and the record, with CR separators
  // because this save has a read target.
  EXPECT_EQ(read(data + "target.pm"), "VDE0LX5,2.01\r\n\r27,A1\r217,77\r\n");
  EXPECT_FALSE(platform::fileExists(data + "AMS/VDE/77.vde"));
  // A target that cannot be written is not reported.
  EXPECT_EQ(SaveGuidedTestRecord(dlg, {data, data + "no/such/folder.pm"}), 1);
  // None of the saves showed a message.
  EXPECT_TRUE(host.shown().empty());
}

TEST_F(StorageTest, ExistingFileWithoutLineEndGetsOneFirst) {
  std::string path = data + "A1.pm";
  ASSERT_TRUE(platform::writeFileAtomic(path, "VDE0LX5,2.01\r\n27,A0"));
  auto file = OpenTestDataFile(path, TestFileMode::Appliance);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->appendedToExisting());
  TestRecord r;
  r.set(27, "A1");
  ASSERT_TRUE(WriteTestRecord(*file, r, {}));
  // The old last record lacked CRLF, so the writer adds it before the new record's leading NUL.
  EXPECT_EQ(read(path), bin("VDE0LX5,2.01\r\n27,A0\r\n\0" "27,A1\r\n"));
}

TEST_F(StorageTest, SimpleDialogAsksBeforeAppendingOrOverwriting) {
  std::string path = data + "simple.pm";
  ASSERT_TRUE(platform::writeFileAtomic(path, "VDE0LX5,2.01\r\n27,A0\r\n"));
  // In SimpleDialog mode an existing file of the same kind prompts to append, and "yes" appends.
  host.addAnswer("yes");
  auto file = OpenTestDataFile(path, TestFileMode::SimpleDialog);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->appendedToExisting());
  EXPECT_EQ(host.shown().back(), "Daten an vorhandene Datei " + path + " anhängen?");

  host.addAnswer("no");
  // The first "no" refuses appending and the second refuses overwriting, so opening fails and the
  // file keeps its bytes.
  host.addAnswer("no");
  EXPECT_FALSE(OpenTestDataFile(path, TestFileMode::SimpleDialog));
  EXPECT_EQ(host.shown().back(), "Datei " + path + " überschreiben?");
  EXPECT_EQ(read(path), "VDE0LX5,2.01\r\n27,A0\r\n");

  ASSERT_TRUE(platform::writeFileAtomic(path, "VDE0100,3.01\r\n"));  // another kind of data
  host.addAnswer("yes");
  ASSERT_TRUE(OpenTestDataFile(path, TestFileMode::SimpleDialog));
  // With a header of another kind, the single "yes" ends with the file rewritten to hold only the
  // new header.
  EXPECT_EQ(read(path), "VDE0LX5,2.01\r\n");

  // ReadTarget mode with a folder that does not exist fails and shows the cannot-open text.
  EXPECT_FALSE(OpenTestDataFile(data + "missing/x.pm", TestFileMode::ReadTarget));
  EXPECT_EQ(host.shown().back(), "Die Datei '" + data + "missing/x.pm' kann nicht geöffnet werden.");
}

TEST_F(StorageTest, AmsOrderFileLines) {
  TestRecord r;
  r.set(159, "OK");
  r.set(327, "X");  // a partial test
  r.set(217, "4711/A");
  r.set(27, "A1");
  r.set(211, "Herd");
  r.set(274, "07");
  r.set(208, "Muster");
  r.set(22, "27.03.2020");
  r.set(3, "0.10 Ohm");
  r.set(4, "max 0.300 Ohm");
  r.set(151, "OK");
  r.set(20, "max 3.5 mA");
  // The order number's slash becomes an underscore in both the file name and the record.
  // Semicolons in the comment text become commas, since every entry in the file ends in ';'. A
  // missing value or pass state is written as "-".
  ASSERT_EQ(WriteAmsOrderFile(r, "eins; zwei\r\ndrei", data + "AMS/VDE/"), 1);
  EXPECT_EQ(r.get(217), "4711_A");
  EXPECT_EQ(read(data + "AMS/VDE/4711_A.vde"),
            ansi("2;\r\nErgebnis:OK;\r\nAuftrags-Nr.:4711_A;\r\nFabr.-Nr.:A1;\r\nTyp:Herd;\r\n"
                 "Prüfgeräteadressen:07;\r\nPrüfer:Muster;\r\nDatum:27.03.2020;\r\n"
                 "Messwerte/Grenzwerte:\r\n Rsl:0.10 Ohm/max 0.300 Ohm/OK\r\n Idiff:-/max 3.5 mA/-;\r\n"
                 "Kommentare:\r\neins, zwei\r\ndrei;"));
  struct Case {
    const char* result;
    bool partial;
    char code;
  } cases[] = {{"OK", false, '1'}, {"F", false, '0'}, {"F", true, '3'}};
  for (const auto& c : cases) {
    r.set(159, c.result);
    r.set(327, c.partial ? "X" : "");
    WriteAmsOrderFile(r, "", data + "AMS/VDE/");
    // Each write replaces the file, so its first byte shows only the latest result.
    EXPECT_EQ(read(data + "AMS/VDE/4711_A.vde")[0], c.code);
  }
}

TEST_F(StorageTest, CurrentOrderOfAms) {
  GuidedTestState dlg;
  std::string folder = data + "AMS/VDE/";
  EXPECT_EQ(ReadAmsCurrentOrder(dlg, folder), 0);
  // rfind at position 0 checks that the message starts with this text; more follows after the line
  // break.
  EXPECT_EQ(host.shown().back().rfind("Die Datei '" + folder + "CurrentOrder.vde' kann nicht gelesen werden.\n", 0), 0u);
  platform::makeDirs(folder);
  ASSERT_TRUE(platform::writeFileAtomic(folder + "CurrentOrder.vde",
                                        "[ORDER]\r\nO.NO_INT=4711;x\r\nO.PRODDESCR=Herd \xC4" "G 3/4\rO.SERIALNO= SN-1.2,3\n"));
  EXPECT_EQ(ReadAmsCurrentOrder(dlg, folder), 1);
  // ';' is dropped from the order number and '/' from the description, while the serial keeps its
  // leading space and punctuation.
  EXPECT_EQ(dlg.record.get(217), "4711x");
  EXPECT_EQ(dlg.record.get(211), "Herd \xC4G 34");
  EXPECT_EQ(dlg.record.get(27), " SN-1.2,3");
  // The dialog text is the description converted to UTF-8; the record keeps the ANSI byte.
  EXPECT_EQ(dlg.text(1367), "Herd ÄG 34");
  ASSERT_TRUE(platform::writeFileAtomic(folder + "CurrentOrder.vde", "nothing here\r\n"));
  // A file without any order keys reads as 0.
  EXPECT_EQ(ReadAmsCurrentOrder(dlg, folder), 0);
}

TEST_F(StorageTest, ProtocolFileTakesTheFirstFreeExtension) {
  std::string prog = tmp + "/prog/";
  platform::makeDirs(prog);
  TestRecord r;
  r.set(27, "A 1");
  ProtocolFiles files;
  EXPECT_EQ(CreateProtocolFile(r, prog, "", &files), 0);
  // Without the template in the program folder, no protocol is made.
  EXPECT_EQ(host.shown().back(), "Die Datei '" + prog + "MWS.FRM' kann nicht geöffnet werden.");

  ASSERT_TRUE(platform::writeFileAtomic(prog + "MWS.FRM", "{\\rtf1}"));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "MWSWP.FRM", "{\\rtf1}"));
  ASSERT_TRUE(platform::writeFileAtomic(prog + "A_1.000", "earlier protocol"));
  ASSERT_EQ(CreateProtocolFile(r, prog, "/usr/bin/soffice", &files), 1);
  EXPECT_EQ(files.templatePath, prog + "MWS.FRM");
  // Field 27's space became an underscore, and since .000 is taken, the first free ending is .001.
  EXPECT_EQ(files.protocolPath, prog + "A_1.001");
  EXPECT_FALSE(platform::fileExists(prog + "A_1.001"));  // only probed
  EXPECT_EQ(r.get(27), "A_1");
  // The second editor path selects the other template, MWSWP.FRM.
  ASSERT_EQ(CreateProtocolFile(r, prog, "C:\\Programme\\WordPad\\WORDPAD.EXE", &files), 1);
  EXPECT_EQ(files.templatePath, prog + "MWSWP.FRM");

  // Every ending taken: the question is asked once more only while the answer script can answer it.
  for (int n = 0; n <= 999; ++n) {
    char ending[8];
    std::snprintf(ending, sizeof ending, ".%03d", n);
    ASSERT_TRUE(platform::writeFileAtomic(prog + "A_1" + ending, "x"));
  }
  const std::string noEnding =
      "Keine freie Dateiendung zum Protokollspeichern.\nBitte irgendeine der Dateien mit Endung 000-999 löschen.";
  // With all 1000 endings used and no scripted answer, the message is shown once and 0 is
  // returned.
  EXPECT_EQ(CreateProtocolFile(r, prog, "/usr/bin/soffice", &files), 0);
  EXPECT_EQ(std::count(host.shown().begin(), host.shown().end(), noEnding), 1);
  host.addAnswer("retry");
  host.addAnswer("cancel");
  EXPECT_EQ(CreateProtocolFile(r, prog, "/usr/bin/soffice", &files), 0);
  // "retry" shows the message again and "cancel" ends, so it is shown twice more, three times in
  // all.
  EXPECT_EQ(std::count(host.shown().begin(), host.shown().end(), noEnding), 3);
}

}  // namespace
}  // namespace online
