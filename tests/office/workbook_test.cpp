// Spreadsheet workbooks from the loaded records: a new workbook from the kind's template, appending,
// a workbook of another kind, the name rules, the exchange file, and the conversion of a workbook of
// an older template generation with its backup in "BAK". The office stand-in does the workbook
// work, as it does for the program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "office/workbook_export.h"
#include "support/test_env.h"
#include "workbook_file.h"

namespace {

// A Host whose progress windows are watched: their titles and texts are kept, and with
// pressCancel each has its cancel button pressed.
struct WatchedProgressHost : ui::HeadlessHost {
  struct Box : ui::Progress {
    WatchedProgressHost* host;
    explicit Box(WatchedProgressHost* h) : host(h) {}
    void setText(const std::string& text) override { host->texts.push_back(text); }
    void setPercent(int) override {}
    bool pump() override { return host->pressCancel; }
  };
  WatchedProgressHost(std::vector<std::string> answers, std::ostream* out, bool press)
      : HeadlessHost(std::move(answers), out), pressCancel(press) {}
  std::unique_ptr<ui::Progress> openProgress(const std::string& title, const std::string& text) override {
    titles.push_back(title);
    texts.push_back(text);
    return std::make_unique<Box>(this);
  }
  bool pressCancel;
  std::vector<std::string> titles, texts;
};

class WorkbookTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    for (const char* f : {"tarnovxls.dll", "0701.xfr", "LX5.xfr", "0100.xfr"})
      ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/" + f, programDir + f));
    // Two appliances of one 0701 file.
    std::string demo = platform::readFile(std::string(TNV_SOURCE_DIR) + "/demodata/Doranex_Werkstatt.ps").value();
    size_t first = demo.find("\r\n");
    size_t third = demo.find("\r\n", demo.find("\r\n", first + 2) + 2);
    dataFile = root + "/zwei.ps";
    ASSERT_TRUE(platform::writeFileAtomic(dataFile, demo.substr(0, third + 2)));
    app::session() = app::Session{};
    app::session().options.batchDataFile = dataFile;  // every record, no list
    // The export is interactive: the value test's box of each record takes its default (OK).
    setAnswers({});
    ASSERT_EQ(data::LoadDataFile(dataFile), 1);
    ASSERT_EQ(data::model().recordCount(), 2u);
    app::session().options.batchDataFile.clear();
    app::settings().lfnXD[0] = root + "/";
  }
  void TearDown() override {
    data::model().clear();
    PrivateWorld::TearDown();
  }
  void setAnswers(std::vector<std::string> answers) {
    out_.str("");
    host = std::make_unique<ui::HeadlessHost>(std::move(answers), &out_);
    ui::setHost(host.get());
  }
  size_t rowsOf(const std::string& workbook) {
    int error = 0;
    auto book = tnvxls::readWorkbook(workbook, &error);
    EXPECT_TRUE(book) << workbook << " error " << error;
    return book ? book->records.size() : 0;
  }

  std::string dataFile;
  std::ostringstream out_;
};

TEST_F(WorkbookTest, TheExchangeFileHoldsEveryRecordsFields) {
  std::string path = root + "/" + office::kExchangeFileName;
  bool stopped = true;
  ASSERT_TRUE(office::WriteExchangeFile(path, &stopped));
  EXPECT_FALSE(stopped);
  std::string text = platform::readFile(path).value();
  EXPECT_EQ(text.rfind("TARNOVW temp data\r\n##V701\r\n%%2##\r\n#@", 0), 0u) << text.substr(0, 60);
  size_t second = text.find("##\r\n", text.find("%%2##\r\n") + 7);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(text.find("#@27,WZ-0815\r\n"), std::string::npos);
  EXPECT_GT(text.find("#@27,WZ-0816\r\n"), second);
}

TEST_F(WorkbookTest, TheExchangeFileNeverWritesThroughALinkPlantedUnderItsName) {
  const std::string victim = root + "/fremd.txt", path = root + "/" + office::kExchangeFileName;
  ASSERT_TRUE(platform::writeFileAtomic(victim, "nicht anfassen"));
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  bool stopped = true;
  ASSERT_TRUE(office::WriteExchangeFile(path, &stopped));
  EXPECT_EQ(platform::readFile(victim).value(), "nicht anfassen");
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(platform::readFile(path).value().rfind("TARNOVW temp data\r\n", 0), 0u);
}

TEST_F(WorkbookTest, ANewWorkbookIsAskedAboutUnderTheNameItGets) {
  // "Kunde.xlsx" becomes "0701_Kunde.xlsx": the question before replacing is about that workbook,
  // and No leaves it as it was.
  const std::string earlier = root + "/0701_Kunde.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(earlier, "frühere Mappe"));
  setAnswers({root + "/Kunde.xlsx", "no", ""});
  office::WizardExcelRunFun(0);
  const std::string shown = out_.str();
  EXPECT_NE(shown.find("MsgBox: Datei '" + earlier + "' schon vorhanden."), std::string::npos) << shown;
  EXPECT_EQ(platform::readFile(earlier).value(), "frühere Mappe");
}

TEST_F(WorkbookTest, ANewWorkbookThenAppendingTheSameRecords) {
  // The name chosen in the save dialog gets the prefix and loses what a workbook name cannot hold.
  setAnswers({root + "/Prüfung 'A'.xlsx"});
  office::WizardExcelRunFun(0);
  std::string made = root + "/0701_Prüfung _A_.xlsx";
  ASSERT_TRUE(platform::fileExists(made)) << out_.str();
  EXPECT_EQ(rowsOf(made), 2u);
  EXPECT_FALSE(platform::fileExists(root + "/" + office::kExchangeFileName));

  setAnswers({made});
  office::WizardExcelRunFun(1);
  EXPECT_EQ(rowsOf(made), 4u) << out_.str();
}

TEST_F(WorkbookTest, AppendingRefusesAWorkbookOfAnotherKindAndApostrophes) {
  std::string other = root + "/LX5_Lager.xlsx";
  ASSERT_TRUE(platform::copyFile(programDir + "LX5.xfr", other));
  std::string before = platform::readFile(other).value();
  ASSERT_TRUE(platform::writeFileAtomic(root + "/x'y.xlsx", "egal"));
  setAnswers({root + "/x'y.xlsx", other, ""});
  office::WizardExcelRunFun(1);
  std::string shown = out_.str();
  EXPECT_NE(shown.find("MsgBox: Ms-Excel Dateiname darf keine Apostrophe enthalten."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Eine nicht kompatible Excel-Datei wurde ausgewählt (Fehler 1)."), std::string::npos) << shown;
  EXPECT_EQ(platform::readFile(other).value(), before);  // untouched
}

TEST_F(WorkbookTest, AnOlderGenerationIsConvertedWithItsBackupInBak) {
  std::string old = root + "/0701_alt.xlsx";
  tnvxls::Workbook book;
  book.kind = "##V701";
  book.generation = 1;
  book.records = {{{27, "WZ-0001"}, {57, "Bohrmaschine"}}};
  ASSERT_TRUE(tnvxls::writeWorkbook(old, book));
  std::string original = platform::readFile(old).value();

  EXPECT_EQ(office::CheckExcelFileVersion(old, 3, 2), 2);  // check only
  EXPECT_EQ(office::CheckExcelFileVersion(old, 3, 3), 4);  // convert without asking
  EXPECT_EQ(platform::readFile(root + "/BAK/0701_alt.xlsx").value_or(""), original);
  int error = 0;
  auto now = tnvxls::readWorkbook(old, &error);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->generation, tnvxls::kCurrentGeneration);
  ASSERT_EQ(now->records.size(), 1u);
  EXPECT_EQ(now->records[0][27], "WZ-0001");
  EXPECT_EQ(office::CheckExcelFileVersion(old, 3, 1), 1);

  // Not a workbook at all: the library's message, nothing moved.
  std::string junk = root + "/0701_kaputt.xlsx";
  ASSERT_TRUE(platform::writeFileAtomic(junk, "kein Arbeitsblatt"));
  setAnswers({});
  EXPECT_EQ(office::CheckExcelFileVersion(junk, 3, 1), 0);
  EXPECT_NE(out_.str().find("Unzulässige Excel-Datei (Fehler -501)."), std::string::npos) << out_.str();
  EXPECT_EQ(platform::readFile(junk).value(), "kein Arbeitsblatt");
}

TEST_F(WorkbookTest, AConversionStoppedWhileReadingLeavesTheWorkbookAsItWas) {
  std::string old = root + "/0701_alt.xlsx";
  tnvxls::Workbook book;
  book.kind = "##V701";
  book.generation = 1;
  book.records = {{{27, "WZ-0001"}}, {{27, "WZ-0002"}}};
  ASSERT_TRUE(tnvxls::writeWorkbook(old, book));
  std::string original = platform::readFile(old).value();
  out_.str("");
  WatchedProgressHost pressed({"yes"}, &out_, true);
  ui::setHost(&pressed);
  EXPECT_EQ(office::CheckExcelFileVersion(old, 3, 3), 0);
  ui::setHost(host.get());
  std::string shown = out_.str();
  EXPECT_NE(shown.find("MsgBox: Excel-Dateien konvertierung abbrechen?"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MsgBox: Vorgang abgebrochen\\n" + old), std::string::npos) << shown;
  EXPECT_EQ(pressed.texts, (std::vector<std::string>{"...", "Prüfdatensatz: 1"}));
  EXPECT_EQ(platform::readFile(old).value(), original);
  EXPECT_FALSE(platform::fileExists(root + "/BAK/0701_alt.xlsx"));
}

TEST_F(WorkbookTest, ConvertingAFolderTouchesOnlyTheOlderWorkbooks) {
  tnvxls::Workbook old;
  old.kind = "##V701";
  old.generation = 1;
  old.records = {{{27, "WZ-0001"}}};
  ASSERT_TRUE(tnvxls::writeWorkbook(root + "/a_alt.xlsx", old));
  ASSERT_TRUE(platform::copyFile(programDir + "0701.xfr", root + "/b_neu.xlsx"));
  std::string current = platform::readFile(root + "/b_neu.xlsx").value();
  // The info box shows the walk in the Host's progress window; the conversion its records.
  WatchedProgressHost recording({}, nullptr, false);
  ui::setHost(&recording);
  office::ConvertFolder(root + "/b_neu.xlsx");
  ui::setHost(host.get());
  ASSERT_GE(recording.texts.size(), 2u);
  EXPECT_EQ(recording.texts[1].rfind("Daten-Dateien werden überprüft...\n0%\na_alt.xlsx", 0), 0u) << recording.texts[1];
  EXPECT_NE(std::find(recording.texts.begin(), recording.texts.end(), "Prüfdatensatz: 1"), recording.texts.end());
  EXPECT_TRUE(platform::fileExists(root + "/BAK/a_alt.xlsx"));
  EXPECT_FALSE(platform::fileExists(root + "/BAK/b_neu.xlsx"));
  EXPECT_EQ(platform::readFile(root + "/b_neu.xlsx").value(), current);
  EXPECT_EQ(rowsOf(root + "/a_alt.xlsx"), 1u);
}

// Installation circuits on their way into a workbook pass the value test: the third circuit of the
// KALORIN C file fails its limits.
class WorkbookValueTest : public WorkbookTest {
 protected:
  void loadCircuits() {
    circuits = root + "/Verwaltung.pt";
    ASSERT_TRUE(platform::copyFile(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt", circuits));
    app::session().options.batchDataFile = circuits;
    ASSERT_EQ(data::LoadDataFile(circuits), 1);
    ASSERT_EQ(data::model().recordCount(), 6u);
    app::session().options.batchDataFile.clear();
  }
  std::string circuits;
};

TEST_F(WorkbookValueTest, AJobOfTheCommandLineSaysOnceThatValuesAreIncorrect) {
  loadCircuits();
  // In a job the answer is "Auto": no dialog, and the one message for the whole export.
  app::session().options.batchDataFile = circuits;
  setAnswers({});
  std::string path = root + "/" + office::kExchangeFileName;
  bool stopped = true;
  ASSERT_TRUE(office::WriteExchangeFile(path, &stopped));
  app::session().options.batchDataFile.clear();
  std::string shown = out_.str();
  EXPECT_EQ(testenv::countOf(shown, "MsgBox: Werte werden zum Teil als inkorrekt gekennzeichnet."), 1u) << shown;
  EXPECT_EQ(testenv::countOf(shown, "Weiter?"), 0u) << shown;
  EXPECT_EQ(testenv::countOf(shown, "VDE0100 Tabelle - Datensatz"), 0u) << shown;
  // The verdicts travel with the records: the failed circuit "F", the others "OK".
  std::string text = platform::readFile(path).value();
  EXPECT_EQ(testenv::countOf(text, "#@202,F\r\n"), 1u);
  EXPECT_EQ(testenv::countOf(text, "#@202,OK\r\n"), 5u);
}

TEST_F(WorkbookValueTest, AutoInTheFirstDialogTakesTheOtherRecordsWithOneQuestion) {
  loadCircuits();
  setAnswers({root + "/Verwaltung.xlsx", "Auto-Prüfung", "yes"});
  office::WizardExcelRunFun(0);
  std::string shown = out_.str();
  EXPECT_EQ(testenv::countOf(shown, "VDE0100 Tabelle - Datensatz"), 1u) << shown;
  EXPECT_EQ(testenv::countOf(shown, "MsgBox: Werte werden zum Teil als inkorrekt gekennzeichnet.\\nWeiter?"), 1u)
      << shown;
  EXPECT_EQ(rowsOf(root + "/0100_Verwaltung.xlsx"), 6u);
}

TEST_F(WorkbookValueTest, AStoppedValueTestLeavesNoWorkbookAndAsksAgain) {
  loadCircuits();
  // "Abbrechen" in the second record's dialog; then the name question comes again and is cancelled.
  setAnswers({root + "/Halb.xlsx", "ok", "Abbrechen", ""});
  office::WizardExcelRunFun(0);
  std::string shown = out_.str();
  EXPECT_NE(shown.find("MsgBox: Erstellung der XLS-Datei wurde beendet."), std::string::npos) << shown;
  EXPECT_EQ(testenv::countOf(shown, "SaveFile:"), 2u) << shown;
  EXPECT_FALSE(platform::fileExists(root + "/0100_Halb.xlsx"));
  EXPECT_FALSE(platform::fileExists(root + "/" + office::kExchangeFileName));
}

TEST_F(WorkbookValueTest, CancelInThePreparingDialogStopsTheExport) {
  loadCircuits();
  // The preparing dialog has its cancel button pressed: the question, then the stop.
  WatchedProgressHost pressed({root + "/Stopp.xlsx", "yes", ""}, &out_, true);
  ui::setHost(&pressed);
  office::WizardExcelRunFun(0);
  ui::setHost(host.get());
  std::string shown = out_.str();
  ASSERT_FALSE(pressed.titles.empty());
  EXPECT_EQ(pressed.titles[0], "Anwenderdaten präparieren");
  EXPECT_NE(shown.find("MsgBox: Daten vorbereiten abbrechen?"), std::string::npos) << shown;
  EXPECT_NE(shown.find("MsgBox: Erstellung der XLS-Datei wurde beendet."), std::string::npos) << shown;
  EXPECT_EQ(testenv::countOf(shown, "VDE0100 Tabelle - Datensatz"), 0u) << shown;
  EXPECT_FALSE(platform::fileExists(root + "/0100_Stopp.xlsx"));
}

}  // namespace

namespace {

// LibreOffice Calc reads the workbook as a person would see it (converted headless to CSV).
TEST_F(WorkbookTest, LibreOfficeCalcShowsTheRows) {
  setAnswers({root + "/Werkstatt.xlsx"});
  office::WizardExcelRunFun(0);
  std::string made = root + "/0701_Werkstatt.xlsx";
  ASSERT_TRUE(platform::fileExists(made)) << out_.str();
  std::string cmd = "cd '" + root + "' && timeout 300 soffice -env:UserInstallation=file://" + root +
                    "/lo-profile --headless --norestore --convert-to csv --outdir '" + root + "/csv' '" + made +
                    "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string csv = platform::readFile(root + "/csv/0701_Werkstatt.csv").value_or("");
  size_t lines = 0;
  for (char c : csv) lines += c == '\n';
  EXPECT_EQ(lines, 3u) << csv.substr(0, 300);  // the header and two rows
  EXPECT_EQ(csv.rfind("F001,F002,", 0), 0u);
  EXPECT_NE(csv.find("WZ-0815"), std::string::npos);
  EXPECT_NE(csv.find("WZ-0816"), std::string::npos);
}

}  // namespace
