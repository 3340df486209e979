// What every read has in common: the start with its log line and temporary file, the handling
// after a successful read, and the reading progress dialog with its cancel question.
#include "app/dumplog.h"
#include "app/settings.h"
#include "device/progress.h"
#include "device/read_command.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

class ReadCommand : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    temp_ = tmp_ + "tmp/TNVread";
    // Every test in this class starts with this temporary read in place; the tests that run
    // HandleSuccessfulRead more than once write it again before each further call, because a
    // stored or cancelled read takes it away.
    ASSERT_TRUE(platform::writeFileAtomic(temp_, "VDE0204,2.01\r\n3,1\0\r\n"));
  }
  std::string temp_;
};

// BeginReadCommand logs the command under its name and returns the path of a new, existing
// temporary file in tmp_ + "tmp/" whose name starts with TNV.
TEST_F(ReadCommand, TheStartLogsTheCommandAndMakesATemporaryFile) {
  std::string log = tmp_ + "tnvdump.txt";
  app::dumpLog().setPath(log);
  app::dumpLog().setFullMode(false);
  ASSERT_TRUE(app::dumpLog().start());
  std::string temp = device::BeginReadCommand(device::kReadKalorin204);
  app::dumpLog().flush();
  // The log is flushed before it is read back, then switched off so later tests do not write into
  // this test's file.
  app::dumpLog().setEnabled(false);
  EXPECT_EQ(platform::dirPart(temp), tmp_ + "tmp/");
  // An rfind at position 0 only matches at the start, so this is a prefix check.
  EXPECT_EQ(platform::fileNamePart(temp).rfind("TNV", 0), 0u);
  EXPECT_TRUE(platform::fileExists(temp));
  // The log line is "==DEV-RD== " followed by the command's name and CRLF.
  EXPECT_NE(devtest::readText(log).find("==DEV-RD== IDD_READ_KALO_204\r\n"), std::string::npos);

  struct Case {
    int command;
    const char* name;
  } names[] = {{1239, "IDD_READ_DORANEX"},          {1241, "IDD_READ_NANOV_MEM"},
               {1242, "IDD_READ_KALO_204"},         {1243, "IDD_READ_KALO_QSM"},
               {1244, "IDD_READ_KALO_C"},           {1247, "IDD_READ_KALO_M"},
               {1252, "IDD_READ_ORBELON from XML"}, {1255, "IDD_READ_DORANEX4 from etc.exe"},
               {1256, "IDD_READ_DORANEX4 from XML"}, {1240, ""}};
  // An unknown command number (1240 here) yields an empty name rather than a null pointer, so
  // EXPECT_STREQ can compare it.
  for (const auto& n : names) EXPECT_STREQ(device::readCommandName(n.command), n.name);
}

TEST_F(ReadCommand, AReadJobCopiesToItsTargetAndEnds) {
  std::string target = tmp_ + "out/read.p2";
  ASSERT_TRUE(platform::makeDirs(tmp_ + "out"));
  // A non-empty target, as a read job gives it, means the temporary file is copied there, the
  // temporary file is removed and the program is told to end.
  auto r = device::HandleSuccessfulRead(device::kReadKalorin204, temp_, 5, target);
  EXPECT_TRUE(r.stored);
  EXPECT_TRUE(r.endProgram);
  EXPECT_EQ(r.dataFile, target);
  EXPECT_EQ(devtest::readText(target), std::string("VDE0204,2.01\r\n3,1\0\r\n"));
  EXPECT_FALSE(platform::fileExists(temp_));
  // The third argument (here 5) is stored in the settings as lfiPP.
  EXPECT_EQ(app::settings().lfiPP, 5);
}

// The temporary file holds the only copy of what was read: when it cannot be stored it stays, and
// the person is told where it is.
TEST_F(ReadCommand, ATargetThatCannotBeWrittenIsReportedAndTheReadIsKept) {
  struct Case {
    const char* what;
    std::string target;
    bool askName;
  } cases[] = {{"read job target", tmp_ + "missing/read.p2", false},
               {"ASKFNAME name", tmp_ + "missing/chosen.p2", true},
               {"proposed name", "", false}};
  // All three ways of naming the target must end the same way: nothing stored, two messages, and
  // the temporary file unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(platform::writeFileAtomic(temp_, "VDE0204,2.01\r\n"));
    size_t before = shown().size();
    app::settings().askFileName = c.askName;
    app::settings().lfnPP[0] = "/proc/";  // a folder that exists but takes no files
    // With askFileName the queued answer is the name the person picks in the file dialog, and the
    // target argument is left empty.
    if (c.askName) answers({c.target});
    auto r = device::HandleSuccessfulRead(device::kReadKalorin204, temp_, 5, c.askName ? "" : c.target);
    EXPECT_FALSE(r.stored);
    EXPECT_FALSE(r.endProgram);
    // One message says the file cannot be written, the next names the kept temporary file.
    ASSERT_EQ(shown().size(), before + 2);
    EXPECT_NE(shown()[before].find("kann nicht geschrieben werden."), std::string::npos);
    EXPECT_EQ(shown()[before + 1], "Daten werden in der Datei " + temp_ + " gespeichert.");
    EXPECT_EQ(devtest::readText(temp_), "VDE0204,2.01\r\n");
  }
}

TEST_F(ReadCommand, TheNewFileIsNamedAfterTheClockInTheLastDataFilesFolder) {
  useFakeClock();
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so tm_mon = 4 is May and the name below
  // reads 2024_05_17_14_03_09.
  t.tm_year = 2024 - 1900, t.tm_mon = 4, t.tm_mday = 17, t.tm_hour = 14, t.tm_min = 3, t.tm_sec = 9;
  fakeClock().setLocalTime(t);
  ASSERT_TRUE(platform::makeDirs(tmp_ + "daten"));
  app::settings().lfnPP[0] = tmp_ + "daten/";
  // Without a target the name comes from the clock, in the folder of lfnPP[0]; the KALORIN C gives
  // the extension .pt, the 204 gives .p2 (below), and the program goes on.
  auto r = device::HandleSuccessfulRead(device::kReadKalorinC, temp_, 2, "");
  EXPECT_TRUE(r.stored);
  EXPECT_FALSE(r.endProgram);
  EXPECT_EQ(r.dataFile, tmp_ + "daten/2024_05_17_14_03_09.pt");
  EXPECT_TRUE(platform::fileExists(r.dataFile));
  EXPECT_FALSE(platform::fileExists(temp_));

  app::settings().lfnPP[0] = "";  // no last folder: the data folder
  ASSERT_TRUE(platform::writeFileAtomic(temp_, "x"));
  r = device::HandleSuccessfulRead(device::kReadKalorin204, temp_, 5, "");
  // An empty lfnPP[0] falls back to the data folder, which here is tmp_ + "data/".
  EXPECT_EQ(r.dataFile, tmp_ + "data/2024_05_17_14_03_09.p2");
}

TEST_F(ReadCommand, WithAskFileNameTheUserChoosesOrCancels) {
  app::settings().askFileName = 1;
  answers({tmp_ + "chosen.p2"});
  auto r = device::HandleSuccessfulRead(device::kReadKalorin204, temp_, 5, "");
  EXPECT_EQ(r.dataFile, tmp_ + "chosen.p2");
  EXPECT_TRUE(platform::fileExists(tmp_ + "chosen.p2"));

  ASSERT_TRUE(platform::writeFileAtomic(temp_, "x"));
  // Unlike a failed write, a cancelled file dialog drops the read: the temporary file is removed.
  answers({"cancel"});
  r = device::HandleSuccessfulRead(device::kReadKalorin204, temp_, 5, "");
  EXPECT_FALSE(r.stored);
  EXPECT_FALSE(platform::fileExists(temp_));
}

TEST_F(ReadCommand, ATestersLogFileMovesBesideTheDataFile) {
  std::string logFile = tmp_ + "tmp/TNVread.LOG";
  ASSERT_TRUE(platform::writeFileAtomic(logFile, "log"));
  app::settings().askFileName = 1;
  answers({tmp_ + "werk.ps"});
  // The fifth argument is the tester's log file; it is renamed to the chosen data file's name with
  // .LOG and its path is kept as lfnLG.
  auto r = device::HandleSuccessfulRead(device::kReadDoranex, temp_, 3, "", logFile);
  EXPECT_TRUE(r.stored);
  EXPECT_EQ(devtest::readText(tmp_ + "werk.LOG"), "log");
  EXPECT_FALSE(platform::fileExists(logFile));
  EXPECT_EQ(app::settings().lfnLG, tmp_ + "werk.LOG");
}

class ReadingProgress : public devtest::DeviceTest {};

TEST_F(ReadingProgress, TitlesAndTheTextsOfTheUpdates) {
  device::OpenProgress(device::kProgressRead);
  // 42 of 100 shows as "42%"; a first argument of -1 adds no text.
  EXPECT_EQ(device::ProgressPump(42, 100), 0);
  EXPECT_EQ(device::ProgressPump(-1, 100), 0);  // only lets the user act
  // The second argument true turns the read title into "NANOVEX Speicher lesen".
  device::OpenProgress(device::kProgressConvert, true);
  // 70000 shows as 70000 - 65536 = 4464, and a total of 0 gives the "N: " form instead of a
  // percentage.
  EXPECT_EQ(device::ProgressPump(70000, 0), 0);  // the count shows as a 16-bit number
  device::OpenProgress(device::kProgressMasterData);
  device::OpenProgress(device::kProgressPrepare);
  // kProgressClose adds no title and closes the dialog, so five opens leave four titles and no
  // open dialog.
  device::OpenProgress(device::kProgressClose);
  EXPECT_FALSE(device::ProgressOpen());
  EXPECT_EQ(host().progressTitles, (std::vector<std::string>{"Speicher lesen", "NANOVEX Speicher lesen",
                                                             "Stammdaten-Übertragung", "Anwenderdaten präparieren"}));
  EXPECT_EQ(host().progressTexts, (std::vector<std::string>{"42%", "N: 4464"}));
  EXPECT_EQ(host().openDialogs, 0);
}

TEST_F(ReadingProgress, CancelAsksAndOnlyANoGoesOn) {
  host().cancelAfterPumps = 1;
  host().stickyCancel = true;
  answers({"no", "yes"});
  device::OpenProgress(device::kProgressRead);
  // The first pump is not yet pressed; the host presses cancel after one pump.
  EXPECT_EQ(device::ProgressPump(1, 10), 0);
  EXPECT_EQ(device::ProgressPump(2, 10), 0);  // pressed: "no"
  EXPECT_EQ(shown().back(), "Einlesen abbrechen?");
  // Opening a dialog again is not needed: after a "no" the pump goes on with a fresh dialog, so
  // only one question was shown.
  EXPECT_EQ(device::ProgressPump(3, 10), 0);  // a fresh dialog: not asked again
  EXPECT_EQ(shown().size(), 1u);
  host().cancelAfterPumps = 0;
  device::OpenProgress(device::kProgressPrepare);  // another dialog, pressed at once: "yes"
  // A "yes" makes the pump return 1, and each later pump keeps returning 1.
  EXPECT_EQ(device::ProgressPump(3, 10), 1);
  EXPECT_EQ(shown().back(), "Daten vorbereiten abbrechen?");
  EXPECT_EQ(device::ProgressPump(4, 10), 1);  // stays cancelled without asking again
  EXPECT_EQ(shown().size(), 2u);
  device::CloseProgress();
  EXPECT_EQ(device::ProgressPump(0, 0), 1);  // no dialog: stop
}

}  // namespace
