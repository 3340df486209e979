// Workbooks as a new user makes them: the real program (headless, answering through the answer
// script) loads a 0701 data file named on the command line, and the next step writes its records
// into a new workbook or appends them to one. LibreOffice Calc reads the result.
#include <sys/wait.h>

#include "support/test_env.h"
#include "workbook_file.h"

namespace {

const std::string kBin = TNV_BIN_DIR;

class WorkbookCliTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    data_ = root + "/data/";
    platform::makeDirs(data_);
    // Two appliances of the 0701 demo file.
    std::string demo = platform::readFile(kBin + "/Doranex_Werkstatt.ps").value();
    size_t first = demo.find("\r\n");
    size_t third = demo.find("\r\n", demo.find("\r\n", first + 2) + 2);
    file_ = data_ + "zwei.ps";
    ASSERT_TRUE(platform::writeFileAtomic(file_, demo.substr(0, third + 2)));
    ASSERT_TRUE(platform::makeDirs(platform::configDir()));
    ASSERT_TRUE(platform::writeFileAtomic(platform::configDir() + "HKCU.keys",
                                          "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + data_ +
                                              "\"\n1 \"lfn_XD\" \"" + data_ + "\"\n"));
  }
  // Runs tarnovw on the data file with the answers (one a line); standard error goes to err_.
  int run(const std::string& answers) {
    std::string answerFile = root + "/answers.txt";
    EXPECT_TRUE(platform::writeFileAtomic(answerFile, answers));
    std::string cmd = "env TARNOVW_UI=headless TARNOVW_ANSWERS_FILE='" + answerFile + "' timeout 300 " + kBin +
                      "/tarnovw '" + file_ + "' 2>'" + root + "/stderr.txt' </dev/null >/dev/null";
    int status = std::system(cmd.c_str());
    err_ = platform::readFile(root + "/stderr.txt").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::optional<tnvxls::Workbook> read(const std::string& path) {
    int error = 0;
    return tnvxls::readWorkbook(path, &error);
  }

  std::string data_, file_, err_;
};

constexpr const char* kNew = "In einer neuen Excel-Mappe speichern\n";
constexpr const char* kAppend = "An eine vorhandene Excel-Mappe anfügen\n";

TEST_F(WorkbookCliTest, ANewWorkbookThatCalcShowsThenAppendingAndAnotherKind) {
  // The chosen name gets the kind's prefix and loses the apostrophes.
  ASSERT_EQ(run(std::string(kNew) + data_ + "Prüfung 'A'.xlsx\n"), 0) << err_;
  const std::string made = data_ + "0701_Prüfung _A_.xlsx";
  ASSERT_TRUE(platform::fileExists(made)) << err_;
  // Headless the spreadsheet window is not opened, only named.
  EXPECT_NE(err_.find("Edit: xdg-open \"" + made + "\""), std::string::npos) << err_;
  EXPECT_FALSE(platform::fileExists(data_ + "tnvtemp.x~~"));

  // LibreOffice Calc shows the header and the two rows.
  std::string cmd = "cd '" + root + "' && timeout 300 soffice -env:UserInstallation=file://" + root +
                    "/lo-profile --headless --norestore --convert-to csv --outdir '" + root + "/csv' '" + made +
                    "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string csv = platform::readFile(root + "/csv/0701_Prüfung _A_.csv").value_or("");
  EXPECT_EQ(testenv::countOf(csv, "\n"), 3u) << csv.substr(0, 300);
  EXPECT_EQ(csv.rfind("F001,F002,", 0), 0u);
  EXPECT_EQ(testenv::countOf(csv, "WZ-0815"), 1u);
  EXPECT_EQ(testenv::countOf(csv, "WZ-0816"), 1u);

  // Appending the same file gives four rows.
  ASSERT_EQ(run(std::string(kAppend) + made + "\n"), 0) << err_;
  auto book = read(made);
  ASSERT_TRUE(book) << err_;
  EXPECT_EQ(book->records.size(), 4u);

  // A workbook of another kind is refused, untouched, and the user is asked again.
  const std::string other = data_ + "LX5_Lager.xlsx";
  ASSERT_TRUE(platform::copyFile(kBin + "/LX5.xfr", other));
  std::string before = platform::readFile(other).value();
  ASSERT_EQ(run(std::string(kAppend) + other + "\n\n"), 0) << err_;
  EXPECT_NE(err_.find("MsgBox: " + other + "\\n\\nEine nicht kompatible Excel-Datei wurde ausgewählt (Fehler 1)."),
            std::string::npos)
      << err_;
  EXPECT_EQ(testenv::countOf(err_, "OpenFile:"), 2u) << err_;
  EXPECT_EQ(platform::readFile(other).value(), before);
  EXPECT_EQ(read(made)->records.size(), 4u);
}

TEST_F(WorkbookCliTest, AppendingToAnOlderGenerationConvertsItWithItsBackupInBak) {
  const std::string old = data_ + "0701_alt.xlsx";
  tnvxls::Workbook book;
  book.kind = "##V701";
  book.generation = 1;
  book.records = {{{27, "WZ-0001"}, {57, "Bohrmaschine"}}};
  ASSERT_TRUE(tnvxls::writeWorkbook(old, book));
  const std::string original = platform::readFile(old).value();

  // The question to convert is answered "OK"; the box saying where the original went takes its default.
  ASSERT_EQ(run(std::string(kAppend) + old + "\nOK\n"), 0) << err_;
  EXPECT_NE(err_.find("Sie muss in das aktuelle Datenformat konvertiert werden"), std::string::npos) << err_;
  EXPECT_NE(err_.find("Die ursprüngliche Excel Datei wurde gespeichert unter '" + data_ + "BAK/0701_alt.xlsx'"),
            std::string::npos)
      << err_;
  EXPECT_EQ(platform::readFile(data_ + "BAK/0701_alt.xlsx").value_or(""), original);
  auto now = read(old);
  ASSERT_TRUE(now) << err_;
  EXPECT_EQ(now->generation, tnvxls::kCurrentGeneration);
  // The converted record, then the two appended ones.
  ASSERT_EQ(now->records.size(), 3u);
  EXPECT_EQ(now->records[0][27], "WZ-0001");
  EXPECT_EQ(now->records[1][27], "WZ-0815");
  EXPECT_EQ(now->records[2][27], "WZ-0816");
}

}  // namespace
