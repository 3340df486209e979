// The master-data jobs of the command line, run as a user runs them: tarnovw "/ms", "/ss", "/su",
// "/us", "/4s" and "/5s" with a data file, against the simulated testers on COM1.
#include <sys/wait.h>

#include "app/settings.h"
#include "data/oem_text.h"
#include "device_test_support.h"
#include "extlib/tarnovwdr/master_data_protocol.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

namespace md = drv::masterdata;

// Each test starts the real tarnovw binary as a child process, so the only ways to see the outcome
// are its exit code, the files it leaves and the MsgBox lines it writes to stderr.
class MasterDataCli : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    data_ = tmp_ + "data";
    // The keys file sets the program's data path and its lfn_PP folder to tmp_ + "data". The
    // folder itself is not created here, so a job that needs it must make it.
    ASSERT_TRUE(platform::writeFileAtomic(platform::configDir() + "HKCU.keys",
                                          "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + data_ + "\"\n1 \"lfn_PP\" \"" +
                                              data_ + "/\"\n"));
  }
  // Runs inside tmp_ with HOME=tmp_, a headless UI and stdin from /dev/null. TARNOVW_ANSWERS
  // carries what the headless dialogs answer, such as a stick folder or an output file. Exit
  // status 1 is the failed job and 0 the done one. A hang is killed by timeout after 120 s, which
  // normally exits with 124, and a death by signal gives -1.
  int run(const std::string& args, const std::string& answers = "") {
    std::string errFile = tmp_ + "stderr.txt";
    std::string cmd = "cd '" + tmp_ + "' && env TARNOVW_UI=headless HOME='" + tmp_ + "' TARNOVW_ANSWERS='" + answers +
                      "' timeout 120 " + std::string(TNV_BIN_DIR) + "/tarnovw " + args + " 2>'" + errFile +
                      "' </dev/null";
    int status = std::system(cmd.c_str());
    // stderr is kept in err_, so every check after run() sees only the latest run's messages.
    err_ = devtest::readText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Matches a whole message line, from the "MsgBox: " prefix to its newline, so a message that
  // merely contains the text does not count.
  bool said(const std::string& text) const { return err_.find("MsgBox: " + text + "\n") != std::string::npos; }
  // A data file of LX5 records (appliances L-4711, L-4712, ...).
  std::string lx5File(int records) {
    // Fields are "number,value" pairs, each ended by a NUL, and the record is ended by NUL CR LF.
    // The std::string(ptr, len) form is needed because a "\0" literal alone would give an empty
    // string. For i = 0 the record holds 07.05.2019, "Stapler 0", L-4711 and Logistik Nord GmbH.
    std::string text = "VDE0LX5,2.10\r\n";
    for (int i = 0; i < records; ++i)
      text += "22,07.05.2019" + std::string("\0", 1) + "24,Stapler " + std::to_string(i) + std::string("\0", 1) +
              "27,L-" + std::to_string(4711 + i) + std::string("\0", 1) + "28,Logistik Nord GmbH" +
              std::string("\0\r\n", 3);
    // The path is fixed, so a second call in the same test overwrites the first file.
    std::string path = tmp_ + "lager.pm";
    EXPECT_TRUE(platform::writeFileAtomic(path, text));
    return path;
  }
  std::string applianceFile() {
    std::string path = tmp_ + "werkstatt.ps";
    // The jobs work on a copy, so the demo file in the source tree is never touched.
    EXPECT_TRUE(platform::copyFile(std::string(TNV_SOURCE_DIR) + "/demodata/Doranex_Werkstatt.ps", path));
    return path;
  }
  std::string data_, err_;
};

TEST_F(MasterDataCli, TheStickFileHoldsOne512ByteRecordPerRecord) {
  std::string data = lx5File(3);
  std::string stick = tmp_ + "stick";
  ASSERT_TRUE(platform::makeDirs(stick));
  // The stick folder is passed as the dialog answer; without it the job fails (see
  // NoStickFolderLeavesNoFile).
  EXPECT_EQ(run("/su " + data, stick), 0) << err_;
  std::string bytes = devtest::readText(stick + "/getData.mes");
  ASSERT_EQ(bytes.size(), 3 * md::kQxnRecordSize) << err_;
  for (int i = 0; i < 3; ++i) {
    // Records are laid end to end in the order of the data file. Record i starts at byte i * 512
    // and carries number i, counted from 0.
    auto r = md::decodeQxnRecord(reinterpret_cast<const unsigned char*>(bytes.data()) + i * 512, 512);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->number, i);
    EXPECT_EQ(r->id, "L-" + std::to_string(4711 + i));
    EXPECT_EQ(r->customer, "Logistik Nord GmbH");
  }
  // The "\\n" is a literal backslash and n inside the expected message, followed by the stick
  // file's path.
  EXPECT_TRUE(said("3 Stammdaten wurden erfolgreich übertragen.\\n" + stick + "/getData.mes")) << err_;
}

TEST_F(MasterDataCli, NoStickFolderLeavesNoFile) {
  std::string data = lx5File(2);
  EXPECT_EQ(run("/su " + data), 1) << err_;
  // Without an answer there is no stick folder, and nothing may fall back into the data folder
  // either.
  EXPECT_FALSE(platform::fileExists(data_ + "/getData.mes"));
  EXPECT_EQ(err_.find("erfolgreich"), std::string::npos) << err_;
}

TEST_F(MasterDataCli, TheQxnTakesEveryRecordByPort) {
  devtest::QxnSimulatorRun sim(app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string data = lx5File(3);
  EXPECT_EQ(run("/ss " + data), 0) << err_;
  // The receiver keys each received record by field number, the same numbers the data file uses
  // (22, 24, 27).
  auto got = sim.receiver().records();
  ASSERT_EQ(got.size(), 3u) << err_;
  EXPECT_EQ(got[0].at(27), "L-4711");
  EXPECT_EQ(got[2].at(24), "Stapler 2");
  EXPECT_EQ(got[2].at(22), "07.05.2019");
  EXPECT_TRUE(said("3 Stammdaten wurden erfolgreich übertragen.")) << err_;
}

TEST_F(MasterDataCli, NoQxnOnAnyPortIsNotRecognised) {
  testersim::QxnOptions silent;
  silent.silent = true;
  devtest::QxnSimulatorRun sim(app::settings().iniPath, silent);
  ASSERT_TRUE(sim.ok());
  // A silent simulator answers on no port, so the job ends with exit code 1 and nothing is
  // received.
  EXPECT_EQ(run("/ss " + lx5File(2)), 1);
  EXPECT_TRUE(said("Gerät nicht erkannt")) << err_;
  EXPECT_TRUE(sim.receiver().records().empty());
}

TEST_F(MasterDataCli, TheKalorinTakesEveryRecordOfAKalorinCFile) {
  testersim::SimOptions garbage;
  // The simulator puts noise before every answer, and the transfer must still succeed.
  garbage.garbage = true;  // noise before every answer does not disturb the transfer
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), garbage, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string data = tmp_ + "verwaltung.pt";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt", data));
  EXPECT_EQ(run("/ms " + data), 0) << err_;
  auto file = devtest::parseDataFile(devtest::readText(data));
  auto got = sim.sim().masterData().records();
  ASSERT_EQ(got.size(), file.records.size()) << err_;
  ASSERT_GT(got.size(), 1u);
  for (size_t i = 0; i < got.size(); ++i)
    for (int field : {101, 123, 124, 125, 501, 505})  // the values as the program read them
      EXPECT_EQ(got[i][field], data::oemValueToAnsi(file.records[i][field])) << i << "," << field;
  EXPECT_EQ(sim.sim().masterData().transfersEnded(), 1);
  EXPECT_TRUE(said("Die Stammdaten erfolgreich übertragen.")) << err_;
}

TEST_F(MasterDataCli, ASilentKalorinFailsTheJob) {
  testersim::SimOptions silent;
  silent.silent = true;
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), silent, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string data = tmp_ + "verwaltung.pt";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt", data));
  EXPECT_EQ(run("/ms " + data), 1);
  EXPECT_EQ(err_.find("erfolgreich"), std::string::npos) << err_;
  // Even without a success message, the job leaves its result in ~auto.001 in the working folder,
  // and that result starts with "ERR".
  EXPECT_EQ(devtest::readText(tmp_ + "~auto.001").substr(0, 3), "ERR");
}

TEST_F(MasterDataCli, AFileOfAnotherKindIsNotSentToTheKalorin) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string data = lx5File(2);
  EXPECT_EQ(run("/ms " + data), 1);
  // The double space after "für" is part of the expected message text.
  EXPECT_TRUE(said("Nicht kompatible Datei '" + data + "' für  KALORIN C/0100S QSM-T/M Daten.")) << err_;
  EXPECT_TRUE(sim.sim().masterData().records().empty());
}

// A file of another kind for the QXN fails the job, by port and for the stick: no success is
// reported, the result says "ERR", and an older stick file stays.
TEST_F(MasterDataCli, AFileOfAnotherKindIsNotSentToTheQxn) {
  devtest::QxnSimulatorRun sim(app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string data = tmp_ + "verwaltung.pt";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt", data));
  std::string stick = tmp_ + "stick";
  ASSERT_TRUE(platform::makeDirs(stick));
  // A 512-byte stick file from an earlier job must survive the refused /su unchanged.
  ASSERT_TRUE(platform::writeFileAtomic(stick + "/getData.mes", std::string(512, 'x')));
  for (std::string job : {"/ss ", "/su "}) {
    SCOPED_TRACE(job);
    // Removed before each job, so the "ERR" check reads this job's result and not the previous
    // one's.
    platform::removeFile(tmp_ + "~auto.001");
    EXPECT_EQ(run(job + data, job == "/su " ? stick : ""), 1) << err_;
    EXPECT_TRUE(said("Nicht kompatible Datei '" + data + "' für  LX5/NANOVEX Daten.")) << err_;
    EXPECT_EQ(err_.find("erfolgreich"), std::string::npos) << err_;
    EXPECT_EQ(devtest::readText(tmp_ + "~auto.001").substr(0, 3), "ERR");
  }
  EXPECT_TRUE(sim.receiver().records().empty());
  EXPECT_EQ(devtest::readText(stick + "/getData.mes"), std::string(512, 'x'));
}

TEST_F(MasterDataCli, TheOrbelonFileIsWrittenWhereTheUserSaid) {
  std::string data = applianceFile();
  std::string out = tmp_ + "orbelon.xml";
  // The answer is the file the user names for the XML output.
  EXPECT_EQ(run("/us " + data, out), 0) << err_;
  std::string xml = devtest::readText(out);
  EXPECT_NE(xml.find("<OrbelonMasterData version=\"1\" source=\"" + data +
                     "\" model=\"ORBELON 0701-0702\" sequence=\"Z745Y\">"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<Appliance id=\"WZ-0815\" designation=\"Bohrmaschine\" manufacturer=\"Hilti\" type=\"TE 6-A\""),
            std::string::npos)
      << xml;
  EXPECT_TRUE(said("Daten werden in der Datei " + out + " gespeichert.")) << err_;
}

TEST_F(MasterDataCli, TheDoranex4GetsItsXmlAndItsStickFile) {
  std::string data = applianceFile();
  // The exit code is not checked here; only the XML the job leaves in the data folder is.
  run("/4s " + data);
  std::string xml = devtest::readText(data_ + "/Doranex4_send.XML");
  EXPECT_NE(xml.find("<Doranex4MasterData version=\"1\""), std::string::npos) << err_;
  EXPECT_NE(xml.find("<Appliance id=\"WZ-0816\" designation=\"Winkelschleifer\""), std::string::npos) << xml;

  std::string stick = tmp_ + "usb";
  ASSERT_TRUE(platform::makeDirs(stick));
  EXPECT_EQ(run("/5s " + data, stick), 0) << err_;
  std::string dora = devtest::readText(stick + "/Doranex4_send.dora");
  // rfind(..., 0) returning 0 checks that the file starts with the DORA-STAMM header.
  EXPECT_EQ(dora.rfind("DORA-STAMM;1;", 0), 0u) << dora;
  EXPECT_NE(dora.find("\r\nWZ-0815;Bohrmaschine;Hilti;TE 6-A;Schreinerei Huber;Holzweg 3;83022;Rosenheim;A-2019-0207\r\n"),
            std::string::npos)
      << dora;
  EXPECT_EQ(devtest::readText(data_ + "/Doranex4_send.dora"), dora);  // the copy in the data folder stays
  EXPECT_TRUE(said("Die Stammdaten erfolgreich übertragen.")) << err_;
}

TEST_F(MasterDataCli, ATooSmallFileIsRefused) {
  std::string data = tmp_ + "leer.ps";
  // A one-byte file is too short for the three jobs, and each reports it with code -1 in its
  // message.
  ASSERT_TRUE(platform::writeFileAtomic(data, "V"));
  for (const char* job : {"/us ", "/4s ", "/5s "}) {
    EXPECT_EQ(run(job + data), 1) << job;
    EXPECT_TRUE(said("Unzulässige Daten-Datei '" + data + "' (-1).")) << err_;
  }
}

}  // namespace
