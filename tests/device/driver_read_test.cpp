// Reading the DORANEX/MIRALEX family, the QSM and the NANOVEX memory through the driver library
// (the real TARNOVWDR.DLL of the program directory) against the simulator on a pseudo-terminal,
// as the menu's commands 1239, 1243, 1241 and 1213 do it.
#include <dirent.h>

#include "app/settings.h"
#include "data/data_model.h"
#include "device/driver_reads.h"
#include "device/read_command.h"
#include "device/read_jobs.h"
#include "device_test_support.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tools/testersim/framed_memory.h"

namespace {

std::string demoFile(const std::string& name) { return std::string(TNV_SOURCE_DIR) + "/demodata/" + name; }

class DriverRead : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    app::settings().comPortIndex = 0;
  }
  bool read(int command, const std::string& target) {
    device::PortListBox box;
    device::FillPortListBox(box);
    return device::RunReadCommand(command, box, target);
  }
  // The files the reads left in the temporary folder.
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir((tmp_ + "tmp").c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name).rfind("TNV", 0) == 0) names.push_back(e->d_name);
      ::closedir(d);
    }
    return names;
  }
  bool shownStartsWith(const std::string& text) {
    for (const auto& s : shown())
      if (s.rfind(text, 0) == 0) return true;
    return false;
  }
};

// Each tester's memory, taken from a data file, comes back record for record in a data file of
// its type.
TEST_F(DriverRead, EachTesterIsReadIntoADataFileOfItsType) {
  struct Case {
    const char* what;
    std::string description;
    int command;
    int filterIndex;
    std::string memoryFile;
    const char* header;
  } cases[] = {
      {"DORANEX", "tester doranex\nmemory Doranex_Werkstatt.ps\n", 1239, 3, demoFile("Doranex_Werkstatt.ps"),
       "VDE0701"},
      {"QSM-T", "tester qsm\nmemory Kalorin_C_Verwaltung.pt\n", 1243, 2, demoFile("Kalorin_C_Verwaltung.pt"),
       "VDE0101,4.01"},
      {"NANOVEX", "tester nanovex\nmemory Luxator_Lager.pm\n", 1241, 4, demoFile("Luxator_Lager.pm"),
       "VDE0LX5,2.10"},
      {"LUXATOR 5 memory sent as a data file", "tester doranex\nmemory Luxator_Lager.pm\n", 1239, 4,
       demoFile("Luxator_Lager.pm"), "VDE0LX5,2.10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    devtest::FramedRun sim(c.description, {}, app::settings().iniPath);
    ASSERT_TRUE(sim.ok());
    std::string target = tmp_ + "read" + std::to_string(c.command) + "." + std::to_string(c.filterIndex);
    ASSERT_TRUE(read(c.command, target)) << (shown().empty() ? "" : shown().back());
    auto got = devtest::parseDataFile(devtest::readText(target));
    auto memory = devtest::parseDataFile(devtest::readText(c.memoryFile));
    EXPECT_TRUE(got.wellFormed);
    EXPECT_EQ(got.header, c.header);
    ASSERT_GT(memory.records.size(), 1u);
    EXPECT_EQ(got.records, memory.records);
    EXPECT_EQ(app::settings().lfiPP, c.filterIndex);
    EXPECT_TRUE(leftovers().empty());
    EXPECT_TRUE(shown().empty()) << shown().front();
  }
  EXPECT_TRUE(devtest::logHas("==read DORANEX/LX5 or Kalorin QSM\r\n"));
  EXPECT_TRUE(devtest::logHas("==read NANOV\r\n"));
}

// Described records of the QSM (the 0100S's "VDE0100") give a .pp file; from the menu the new
// file is named in the data folder, loaded, and the tester's log moves beside it.
TEST_F(DriverRead, AMenuReadNamesTheFileAndKeepsTheLogBesideIt) {
  devtest::FramedRun sim(devtest::exampleDescription("qsm.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  ASSERT_TRUE(platform::makeDirs(tmp_ + "daten"));
  app::settings().lfnPP[0] = tmp_ + "daten/";
  ASSERT_TRUE(read(device::kReadKalorinQsm, ""));
  const std::string stored = app::settings().lfnPP[1];
  EXPECT_EQ(platform::dirPart(stored), tmp_ + "daten/");
  EXPECT_EQ(platform::extensionOf(stored), "pp");
  EXPECT_EQ(data::model().recordCount(), 2u);
  auto file = devtest::parseDataFile(devtest::readText(stored));
  EXPECT_EQ(file.header, "VDE0100");
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[1][126], "Flur Licht");
  std::string log = stored.substr(0, stored.size() - 3) + ".LOG";
  EXPECT_EQ(devtest::readText(log).rfind("TARNOVWDR READ LOG 1\r\nDEVICE QSM\r\n", 0), 0u) << log;
  EXPECT_EQ(app::settings().lfnLG, log);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DriverRead, AnEmptyNanovexMemoryShowsThatTheMemoryIsEmpty) {
  testersim::SimOptions opt;
  opt.emptyMemory = true;
  devtest::FramedRun sim("tester nanovex\nmemory Luxator_Lager.pm\n", opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string target = tmp_ + "never.pm";
  EXPECT_FALSE(read(device::kReadNanovexMemory, target));
  EXPECT_EQ(shown(), std::vector<std::string>{"Gerätespeicher leer."});
  EXPECT_FALSE(platform::fileExists(target));
  EXPECT_TRUE(leftovers().empty());
}

// A read that went through but whose log does not convert: the library says why, and the log is
// kept where the person says before the temporary files go.
TEST_F(DriverRead, AGarbledLogIsKeptWhereThePersonSays) {
  testersim::SimOptions opt;
  opt.garbledRecord = 2;
  devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string keep = tmp_ + "behalten.log";
  answers({"yes", keep});
  std::string target = tmp_ + "never.ps";
  EXPECT_FALSE(read(device::kReadDoranex, target));
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].rfind("Die LOG-Datei ist beschädigt oder keine Geräte-LOG-Datei. (Fehler 11, Stelle 2)", 0),
            0u)
      << shown()[0];
  EXPECT_EQ(shown()[1], "LOG-Datei speichern?");
  std::string kept = devtest::readText(keep);
  EXPECT_EQ(kept.rfind("TARNOVWDR READ LOG 1\r\nDEVICE DORANEX\r\n", 0), 0u);
  EXPECT_NE(kept.find("R \\01garbled record\r\n"), std::string::npos);
  EXPECT_EQ(app::settings().lfnLG, keep);
  EXPECT_FALSE(platform::fileExists(target));
  EXPECT_TRUE(leftovers().empty());
}

// A place where the log cannot be written is named, and the question comes again; a script that
// runs out of answers ends the questions.
TEST_F(DriverRead, ALogThatCannotBeKeptThereIsAskedForAgain) {
  testersim::SimOptions opt;
  opt.garbledRecord = 1;
  devtest::FramedRun sim("tester nanovex\nmemory Luxator_Lager.pm\n", opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string keep = tmp_ + "zweiter.log";
  answers({"yes", tmp_ + "missing/erster.log", "yes", keep});
  EXPECT_FALSE(read(device::kReadNanovexMemory, tmp_ + "never.pm"));
  ASSERT_EQ(shown().size(), 5u);
  EXPECT_EQ(shown()[1], "LOG-Datei speichern?");
  EXPECT_EQ(shown()[2].rfind("Die Datei '" + tmp_ + "missing/erster.log' kann nicht geschrieben werden.", 0), 0u)
      << shown()[2];
  EXPECT_EQ(shown()[3], "LOG-Datei speichern?");
  EXPECT_EQ(shown()[4], "Von der selektierten Schnittstelle kann nicht gelesen werden.");
  EXPECT_EQ(devtest::readText(keep).rfind("TARNOVWDR READ LOG 1\r\nDEVICE NANOVEX\r\n", 0), 0u);
  EXPECT_TRUE(leftovers().empty());

  answers({"yes"});  // and then no more answers
  EXPECT_FALSE(read(device::kReadNanovexMemory, tmp_ + "never.pm"));
  EXPECT_TRUE(leftovers().empty());
}

// Line faults end with the library's text; the person may open a log instead, and a file of
// theirs at the target is never touched.
TEST_F(DriverRead, LineFaultsShowTheReasonAndTouchNoFileOfTheUser) {
  struct Case {
    const char* what;
    testersim::SimOptions opt;
    const char* text;
  } cases[] = {
      {"silent", [] { testersim::SimOptions o; o.silent = true; return o; }(), "Das Gerät antwortet nicht."},
      {"break-off", [] { testersim::SimOptions o; o.breakOffAfter = 2; return o; }(),
       "Die Übertragung wurde unterbrochen."},
      {"wrong sums", [] { testersim::SimOptions o; o.wrongSum = true; return o; }(), "Übertragungsfehler"},
      {"another tester", [] { testersim::SimOptions o; o.foreignId = "KALORIN QSM,V1"; return o; }(),
       "An der Schnittstelle antwortet kein Gerät"},
  };
  const std::string target = tmp_ + "kunde.ps";
  const std::string mine = "VDE0701\r\n27,MEINS\0\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", c.opt, app::settings().iniPath);
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(platform::writeFileAtomic(target, mine));
    size_t before = shown().size();
    answers({"no"});
    EXPECT_FALSE(read(device::kReadDoranex, target));
    ASSERT_EQ(shown().size(), before + 2);
    EXPECT_EQ(shown()[before].rfind(c.text, 0), 0u) << shown()[before];
    EXPECT_EQ(shown()[before + 1], "LOG-Datei öffnen?");
    EXPECT_EQ(devtest::readText(target), mine);
    EXPECT_TRUE(leftovers().empty());
  }
  // A garbled line in front of every frame is skipped.
  testersim::SimOptions noisy;
  noisy.garbage = true;
  devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", noisy, app::settings().iniPath);
  ASSERT_TRUE(read(device::kReadDoranex, tmp_ + "noisy.ps"));
}

// The hand-held tester has no log question: a silent one cannot be read from the port.
TEST_F(DriverRead, ASilentNanovexCannotBeReadFromThePort) {
  testersim::SimOptions opt;
  opt.silent = true;
  devtest::FramedRun sim("tester nanovex\nmemory Luxator_Lager.pm\n", opt, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  EXPECT_FALSE(read(device::kReadNanovexMemory, tmp_ + "never.pm"));
  EXPECT_EQ(shown(), std::vector<std::string>{"Von der selektierten Schnittstelle kann nicht gelesen werden."});
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(DriverRead, ClearingTheMemoryAsksFirst) {
  devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  device::PortListBox box;
  device::FillPortListBox(box);
  answers({"no"});
  device::ClearDeviceMemory(box);
  EXPECT_FALSE(sim.sim().cleared());
  answers({"yes"});
  device::ClearDeviceMemory(box);
  EXPECT_TRUE(sim.sim().cleared());
  EXPECT_EQ(shown(), (std::vector<std::string>{"Gerätespeicher löschen?", "Gerätespeicher löschen?"}));
  // Now the memory is empty.
  answers({"no"});
  EXPECT_FALSE(read(device::kReadDoranex, tmp_ + "never.ps"));
  ASSERT_GE(shown().size(), 3u);
  EXPECT_EQ(shown()[2].rfind("Gerätespeicher leer. (Fehler 14)", 0), 0u) << shown()[2];
}

// Cancelling the read is the person's choice: no log question follows.
TEST_F(DriverRead, CancellingTheReadAsksNothingMore) {
  devtest::FramedRun sim("tester doranex\nmemory Doranex_Werkstatt.ps\n", {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  host().cancelAfterPumps = 3;
  answers({"yes"});  // "Einlesen abbrechen?"
  EXPECT_FALSE(read(device::kReadDoranex, tmp_ + "never.ps"));
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Einlesen abbrechen?");
  EXPECT_EQ(shown()[1].rfind("Das Einlesen wurde abgebrochen. (Fehler 7)", 0), 0u) << shown()[1];
  EXPECT_TRUE(leftovers().empty());
}

// The simulator's descriptions: the examples play, and a wrong description says where it is wrong.
TEST(FramedDescription, ExamplesPlayAndFaultsAreNamed) {
  std::string error;
  auto doranex = testersim::parseFramedDescription(devtest::exampleDescription("doranex.txt"),
                                                   std::string(TNV_SOURCE_DIR) + "/tools/testersim/examples/", &error);
  ASSERT_TRUE(doranex) << error;
  EXPECT_EQ(doranex->typeLine, "VDE0701");
  EXPECT_GT(doranex->records.size(), 1u);
  auto lx5 = testersim::parseFramedDescription("tester doranex\nmemory Luxator_Lager.pm\n",
                                               std::string(TNV_SOURCE_DIR) + "/demodata/", &error);
  ASSERT_TRUE(lx5) << error;
  EXPECT_EQ(lx5->id.rfind("LUXATOR 5", 0), 0u);
  EXPECT_TRUE(testersim::isFramedDescription("# a comment\ntester qsm\n"));
  EXPECT_FALSE(testersim::isFramedDescription(devtest::exampleDescription("kalorin204.txt")));
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"tester doranex\nfield 27 \"X\"\n", "line 2: field before record"},
      {"tester doranex\nrecord\nfield 551 \"X\"\n", "line 3: field number outside 1..550"},
      {"tester other\n", "line 1: tester needs doranex, qsm or nanovex"},
      {"record\n", "no tester statement"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(testersim::parseFramedDescription(c.text, "/", &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(testersim::parseFramedDescription("tester qsm\nmemory /proc/version\n", "/", &error));
  EXPECT_EQ(error, "line 2: /proc/version is no data file");
}

TEST(LogPath, FollowsTheExtensionRules) {
  struct Case {
    std::string temp, log;
  } cases[] = {
      {"/tmp/TNVa1b2c3", "/tmp/TNVa1b2c3.LOG"},
      {"/tmp/TNV123.tmp", "/tmp/TNV123.LOG"},
      {"/tmp/read.LOG", "/tmp/read.LO~"},
      {"/tmp/read.log", "/tmp/read.LO~"},
      {"/tmp/read.toolong", "/tmp/read.toolong.LOG"},
      {"/tmp/a.dir/TNVx", "/tmp/a.dir/TNVx.LOG"},
      {"/tmp/TNV.", "/tmp/TNV.LOG"},
  };
  for (const auto& c : cases) EXPECT_EQ(device::LogPathFor(c.temp), c.log) << c.temp;
  std::string longName = "/tmp/" + std::string(300, 'x');
  EXPECT_EQ(device::LogPathFor(longName).size(), 260u);
}

}  // namespace
