// The export files of the KALORIN M, the ORBELON and the DORANEX4 read as a user reads them:
// tarnovw "/mr", "/ur" and "/4r" with a target, the export found in the exchange program's folder
// or picked in the open dialog (headless: the answer script), made by the simulator from the demo
// data files.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/settings.h"
#include "device_test_support.h"
#include "error_texts.h"
#include "export_formats.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tools/testersim/export_writer.h"

namespace {

using testersim::ExportForm;

std::string demo(const std::string& name) {
  return devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/" + name);
}

class FileConversionCli : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    writeIni("[TARNOVW]\nTNVDUMP=1\n");
    exchange_ = tmp_ + "share/tarnovw/exchange/";
    dataFolder_ = tmp_ + "datafolder/";
    ASSERT_TRUE(platform::makeDirs(dataFolder_));
    // The data folder is chosen already (no first-start question takes an answer of the test).
    ASSERT_TRUE(platform::writeFileAtomic(tmp_ + "config/tarnovw/HKCU.keys",
                                          "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + tmp_ +
                                              "datafolder\"\n1 \"lfn_PP\" \"" + dataFolder_ + "\"\n"));
  }
  int run(const std::string& args, const std::string& answers = "") {
    std::string errFile = tmp_ + "stderr.txt";
    std::string answerFile = tmp_ + "answers.txt";
    EXPECT_TRUE(platform::writeFileAtomic(answerFile, answers));
    std::string cmd = "env TARNOVW_UI=headless HOME='" + tmp_ + "' XDG_DATA_HOME='" + tmp_ +
                      "share' TARNOVW_ANSWERS_FILE='" + answerFile + "' timeout 120 " + std::string(TNV_BIN_DIR) +
                      "/tarnovw " + args + " 2>'" + errFile + "' </dev/null";
    int status = std::system(cmd.c_str());
    errText_ = devtest::readText(errFile);
    dump_ = devtest::readText(tmp_ + "tmp/tnvdump.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string exampleExport(ExportForm form, const std::string& demoFile) {
    std::string error;
    auto bytes = testersim::makeExport(form, demo(demoFile), &error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or("");
  }
  void put(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::makeDirs(platform::dirPart(path)));
    ASSERT_TRUE(platform::writeFileAtomic(path, bytes));
  }
  // Nothing of the job is left in the temporary folder.
  bool noTemporaryFileLeft() {
    std::string cmd = "ls '" + tmp_ + "tmp' | grep -q '^TNV'";
    return std::system(cmd.c_str()) != 0;
  }
  std::string exchange_, dataFolder_, errText_, dump_;
};

struct Job {
  const char* option;
  ExportForm form;
  const char* demoFile;
  const char* exchangeFile;  // where the exchange program keeps it; nullptr: picked in the dialog
  const char* extension;
  const char* header;
  const char* commandName;  // the command's dump-log line
  const char* readLine;
};

TEST_F(FileConversionCli, EachExportIsReadIntoTheTargetWithTheRecordsOfItsSource) {
  const Job jobs[] = {
      {"/mr", ExportForm::KalorinM, "Kalorin_C_Verwaltung.pt", "kalorin-m/export.xml", "pt", "VDE0101,4.01",
       "IDD_READ_KALO_M\r\n", "==read KaloM XML\r\n"},
      {"/mr", ExportForm::KalorinM, "Kalorin_M_Praxis.pt", nullptr, "pt", "VDE0101,5.01", "IDD_READ_KALO_M\r\n",
       "==read KaloM XML\r\n"},
      {"/ur", ExportForm::Orbelon, "Doranex_Werkstatt.ps", nullptr, "ps", "VDE0701", "IDD_READ_ORBELON from XML\r\n",
       "==read ORBELON XML\r\n"},
      {"/ur", ExportForm::Orbelon, "Doranex_0751_Klinikum.ps", nullptr, "ps", "VDE0701", "IDD_READ_ORBELON from XML\r\n",
       "==read ORBELON XML\r\n"},
      {"/4r", ExportForm::Doranex4Xml, "Doranex_Werkstatt.ps", "doranex4/export.xml", "ps", "VDE0701,S4_1.0",
       "IDD_READ_DORANEX4 from etc.exe\r\n", "==read Doranex4 etc.exe\r\n"},
      {"/4r", ExportForm::Doranex4Etc, "Doranex4_Baeckerei.ps", "doranex4/export.etc", "ps", "VDE0701,S4_1.2",
       "IDD_READ_DORANEX4 from etc.exe\r\n", "==read Doranex4 etc.exe\r\n"},
      {"/4r", ExportForm::Doranex4Dora, "Doranex_Werkstatt.ps", "doranex4/stick.dora", "ps", "VDE0701,S4_1.0",
       "IDD_READ_DORANEX4 from etc.exe\r\n", "==read Doranex4 etc.exe\r\n"},
      {"/4r", ExportForm::Doranex4Dora, "Doranex4_Baeckerei.ps", nullptr, "ps", "VDE0701,S4_1.2",
       "IDD_READ_DORANEX4 from etc.exe\r\n", "==read Doranex4 etc.exe\r\n"},
  };
  int n = 0;
  for (const Job& job : jobs) {
    SCOPED_TRACE(std::string(job.option) + " " + std::to_string(n));
    std::string cmd = "rm -rf '" + exchange_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string exported = exampleExport(job.form, job.demoFile);
    std::string answers;
    if (job.exchangeFile) {
      put(exchange_ + job.exchangeFile, exported);
    } else {
      put(tmp_ + "picked/export", exported);
      answers = tmp_ + "picked/export\n";
    }
    std::string target = tmp_ + "read" + std::to_string(n++) + "." + job.extension;
    ASSERT_EQ(run(job.option + target, answers), 0) << errText_;
    auto want = devtest::parseDataFile(demo(job.demoFile));
    auto got = devtest::parseDataFile(devtest::readText(target));
    EXPECT_TRUE(got.wellFormed);
    EXPECT_EQ(got.header, job.header);
    EXPECT_EQ(got.records, want.records);
    EXPECT_NE(dump_.find(job.commandName), std::string::npos) << dump_;
    EXPECT_NE(dump_.find(job.readLine), std::string::npos) << dump_;
    EXPECT_EQ(errText_.find("OpenFile:") != std::string::npos, job.exchangeFile == nullptr) << errText_;
    EXPECT_TRUE(noTemporaryFileLeft());
  }
}

// The library reads the export behind the program's header line, byte for byte.
TEST_F(FileConversionCli, TheLibraryGetsTheExportBehindItsHeaderLine) {
  std::string exported = exampleExport(ExportForm::Orbelon, "Doranex_Werkstatt.ps");
  put(tmp_ + "orbelon.xml", exported);
  ASSERT_EQ(run("/ur" + tmp_ + "o.ps", tmp_ + "orbelon.xml\n"), 0) << errText_;
  EXPECT_EQ(devtest::readText(dataFolder_ + "lastXML.log"), "ORBELON\r\n" + exported);
}

// A link planted at "lastXML.log" is replaced, never written through.
TEST_F(FileConversionCli, ALinkAtTheHandOverFileIsNeverWrittenThrough) {
  put(tmp_ + "victim.txt", "my own file");
  ASSERT_EQ(::symlink((tmp_ + "victim.txt").c_str(), (dataFolder_ + "lastXML.log").c_str()), 0);
  put(tmp_ + "orbelon.xml", exampleExport(ExportForm::Orbelon, "Doranex_Werkstatt.ps"));
  ASSERT_EQ(run("/ur" + tmp_ + "o.ps", tmp_ + "orbelon.xml\n"), 0) << errText_;
  EXPECT_EQ(devtest::readText(tmp_ + "victim.txt"), "my own file");
  struct stat st {};
  ASSERT_EQ(::lstat((dataFolder_ + "lastXML.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

bool libraryShowsMessages() {
  void* lib = ::dlopen((std::string(TNV_BIN_DIR) + "/TARNOVWDR.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
  bool has = lib && ::dlsym(lib, "DEVERRMESSAGEFUN");
  if (lib) ::dlclose(lib);
  return has;
}

// Every bad export: the library's message, no data file, the user's files as they were; then the
// person may pick a log file instead (the script has no more answers: cancelled).
TEST_F(FileConversionCli, ABadExportGivesItsMessageAndLeavesNoDataFile) {
  std::string good = exampleExport(ExportForm::Orbelon, "Doranex_Werkstatt.ps");
  std::string deep = "<OrbelonExport>";
  for (int i = 0; i < 100; ++i) deep += "<Pruefung>";
  std::string bomb =
      "<!DOCTYPE OrbelonExport [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
      "<OrbelonExport><Pruefung><Feld nr=\"57\">&b;</Feld></Pruefung></OrbelonExport>";
  struct Bad {
    const char* name;
    std::string bytes;
    int code;
  };
  const Bad cases[] = {
      {"text.xml", "Bohrmaschine;Hilti;TE 6-A\r\n", 40},
      {"cut.xml", good.substr(0, good.size() / 3), 41},
      {"root.xml", "<KalorinM version=\"5.01\"><Stromkreis/></KalorinM>", 42},
      {"huge.xml", "<OrbelonExport>" + std::string(drv::kMaxExportBytes, ' ') + "</OrbelonExport>", 43},
      {"bomb.xml", bomb, 44},
      {"deep.xml", deep, 45},
  };
  const bool messages = libraryShowsMessages();
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = tmp_ + c.name;
    put(source, c.bytes);
    std::string target = tmp_ + "never.ps";
    EXPECT_EQ(run("/ur" + target, source + "\n"), 1) << errText_;
    EXPECT_FALSE(platform::fileExists(target));
    EXPECT_EQ(devtest::readText(source), c.bytes);
    EXPECT_NE(dump_.find("refused, error " + std::to_string(c.code)), std::string::npos) << dump_;
    if (messages) {
      EXPECT_NE(errText_.find(drv::exportErrorText(c.code)), std::string::npos) << errText_;
    }
    EXPECT_NE(dump_.find("==read LOG\r\n"), std::string::npos);  // the log file was offered
    EXPECT_TRUE(noTemporaryFileLeft());
  }
}

// After a failed conversion the person picks a log file; a converted export with its header line
// (such as a kept "lastXML.log") converts and the job is done.
TEST_F(FileConversionCli, AfterAFailedConversionALogFileCanBeConvertedInstead) {
  std::string good = exampleExport(ExportForm::Doranex4Etc, "Doranex_Werkstatt.ps");
  put(tmp_ + "bad.etc", "[DORANEX4-ETC]\r\n[Geraet]\r\nkaputt\r\n");
  put(tmp_ + "saved.log", "DORANEX4\r\n" + good);
  std::string target = tmp_ + "d4.ps";
  ASSERT_EQ(run("/4r" + target, tmp_ + "bad.etc\n" + tmp_ + "saved.log\n"), 0) << errText_;
  auto got = devtest::parseDataFile(devtest::readText(target));
  EXPECT_EQ(got.header, "VDE0701,S4_1.0");
  EXPECT_EQ(got.records, devtest::parseDataFile(demo("Doranex_Werkstatt.ps")).records);
  EXPECT_NE(dump_.find("refused, error 52"), std::string::npos);
}

// No file picked: the job ends without a data file and without leftovers.
TEST_F(FileConversionCli, NoChoiceEndsTheJob) {
  std::string target = tmp_ + "none.ps";
  EXPECT_EQ(run("/ur" + target), 1) << errText_;
  EXPECT_FALSE(platform::fileExists(target));
  EXPECT_TRUE(noTemporaryFileLeft());
}

}  // namespace
