// Master data: the transfer dialog's display, the protocol the library and the simulator share,
// the XML writers' input, and the QXN transfer against the simulated tester.
#include <cstring>

#include "app/settings.h"
#include "data/data_model.h"
#include "device/command_frame.h"
#include "device/master_data.h"
#include "device/send_progress.h"
#include "device_test_support.h"
#include "extlib/tarnovwdr/master_data_link.h"
#include "extlib/tarnovwdr/master_data_protocol.h"
#include "extlib/tarnovwdr/master_data_xml.h"
#include "platform/files.h"
#include "platform/inifile.h"

namespace {

namespace md = drv::masterdata;

// ---- the transfer dialog's display ----

struct DisplayCase {
  bool searching, fileFlag;
  long long position, total;
  const char* text;
};

TEST(SendStammDisplay, ShowsSharePortAndEstimate) {
  const DisplayCase cases[] = {
      {false, false, 1000, 4000, "25%    (~ 5 Min. 01 Sek. ...)"},   // 301 s left
      {false, false, 1234, 20000, "6.1%    (~ 31 Min. 17 Sek. ...)"},  // 1877 s, tenths from 5000 on
      {false, false, 3950, 4000, "98%"},                                // 6 s: no estimate
      {false, true, 1000, 4000, "25%"},                                 // a file: 1 s
      {false, true, 1234, 20000, "6%"},                                 // a file: whole percent
      {false, false, 0, 0, "0%"},                                       // a total of 0 counts as 1
      {false, false, 0, 150, "0%    (~ 16 Sek. ...)"},                  // seconds alone
      {false, false, 0, 40000, "0.0%    (~ 1 Std. 6 Min. 41 Sek. ...)"},  // 4001 s
      {true, false, 2, 0, "COM3"},                                      // the port being tried
  };
  for (const auto& c : cases)
    EXPECT_EQ(device::SendStammDisplayText(c.searching, c.fileFlag, c.position, c.total), c.text)
        << c.position << "/" << c.total;
}

// ---- the protocol ----

struct Table {
  std::vector<char> slots = std::vector<char>(md::kSlots * md::kSlotBytes, '\0');
  void set(int n, const std::string& v) { std::memcpy(&slots[n * md::kSlotBytes], v.data(), v.size()); }
  const char* data() const { return slots.data(); }
};

TEST(MasterDataProtocol, KalorinFramesCarryEveryFieldAndComeBackWhole) {
  Table t;
  t.set(1, "SRCD");
  t.set(26, "B\xFCro 1.12; Steckdosen \\ Licht");  // umlaut, separator and escape character
  t.set(550, std::string(250, '\x01'));          // control bytes, longest value
  auto frames = md::kaloRecordFrames(t.data(), 7);
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames.front(), "STAMM0!R7");
  EXPECT_EQ(frames.back(), "STAMM0!E7");
  std::map<int, std::string> got;
  for (size_t i = 1; i + 1 < frames.size(); ++i) {
    ASSERT_EQ(frames[i].rfind("STAMM0!F", 0), 0u);
    for (unsigned char c : frames[i]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << frames[i];
    EXPECT_LT(frames[i].size(), 1100u);  // what the tester's line buffer holds
    std::vector<std::pair<int, std::string>> fields;
    ASSERT_TRUE(md::parseFieldList(frames[i].substr(8), fields)) << frames[i];
    for (auto& f : fields) got[f.first] = f.second;
  }
  EXPECT_EQ(got, (std::map<int, std::string>{
                     {1, "SRCD"}, {26, "B\xFCro 1.12; Steckdosen \\ Licht"}, {550, std::string(250, '\x01')}}));
}

TEST(MasterDataProtocol, MalformedFieldListsAreRefused) {
  std::vector<std::pair<int, std::string>> fields;
  for (const char* bad : {"=x", "1x=2", "551=a", "0=a", "3=\\x4", "3=\\y41", "12345=a", "3"})
    EXPECT_FALSE(md::parseFieldList(bad, fields)) << bad;
}

TEST(MasterDataProtocol, QxnRecordIs512BytesAndReadsBack) {
  Table t;
  t.set(27, "L-4711");
  t.set(24, std::string(80, 'D'));  // longer than its 64 bytes
  t.set(28, "Logistik Nord GmbH");
  t.set(217, "A-2019-031");
  t.set(22, "07.05.2019");
  unsigned char bytes[md::kQxnRecordSize];
  md::encodeQxnRecord(t.data(), 258, bytes);
  EXPECT_EQ(std::memcmp(bytes, "QXNS\x01\x00\x02\x01", 8), 0);
  auto r = md::decodeQxnRecord(bytes, sizeof bytes);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->number, 258);
  EXPECT_EQ(r->id, "L-4711");
  EXPECT_EQ(r->designation, std::string(63, 'D'));
  EXPECT_EQ(r->customer, "Logistik Nord GmbH");
  EXPECT_EQ(r->order, "A-2019-031");
  EXPECT_EQ(r->date, "07.05.2019");
  bytes[300] ^= 1;  // a damaged record is refused
  EXPECT_FALSE(md::decodeQxnRecord(bytes, sizeof bytes));
}

// ---- the XML writers' input ----

TEST(MasterDataXml, AppliancesComeFromApplianceFilesOnly) {
  std::string ps = std::string("VDE0701\r\n27,WZ-0815\0" "57,Bohrmaschine\0" "58,Hilti & S\x94hne\0\r\n", 54) +
                   std::string("57,ohne Nummer\0\r\n", 17) + std::string("60,G-1\0" "61,Kunde\0\r\n", 19);
  auto a = md::appliancesOf(ps);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].id, "WZ-0815");
  EXPECT_EQ(a[0].manufacturer, "Hilti & S\xF6hne");  // OEM to Windows-1252
  EXPECT_EQ(a[1].id, "G-1");
  EXPECT_EQ(a[1].customer, "Kunde");
  std::string xml = md::doranex4Xml(a, "w\xC3\xBC.ps");
  EXPECT_NE(xml.find("<Appliance id=\"WZ-0815\" designation=\"Bohrmaschine\" manufacturer=\"Hilti &amp; S\xC3\xB6hne\"/>"),
            std::string::npos)
      << xml;
  EXPECT_TRUE(md::appliancesOf(std::string("VDE0101,4.01\r\n27,X\0\r\n", 22)).empty());
  EXPECT_TRUE(md::appliancesOf("garbage").empty());
}

TEST(MasterDataXml, TheTextEndsAtTheNulThatStartsALine) {
  std::string buffer("VDE0LX5\r\n27,A\0\r\n\0after", 22);
  EXPECT_EQ(md::dataFileTextOf(buffer.c_str()), std::string_view(buffer.data(), 16));
  EXPECT_EQ(md::dataFileTextOf(""), "");
}

TEST(MasterDataXml, OnlyAPlainDeviceDescriptionIsUsable) {
  EXPECT_TRUE(md::readDeviceXml("<OrbelonDevice model=\"M\" sequence=\"Z745Y\"/>"));
  for (const std::string& bad : std::vector<std::string>{"", "not xml", "<Other sequence=\"Z\"/>", "<OrbelonDevice model=\"M\"/>",
                          "<OrbelonDevice sequence=\"Z\">",  // unclosed
                          std::string("<OrbelonDevice sequence=\"") + std::string(md::kMaxDeviceXmlBytes, 'x') + "\"/>"})
    EXPECT_FALSE(md::readDeviceXml(bad)) << bad.substr(0, 40);
  // An entity of a document type is never expanded into the description.
  auto d = md::readDeviceXml(
      "<!DOCTYPE r [<!ENTITY e \"expanded\">]><OrbelonDevice sequence=\"&e;\" model=\"m\"/>");
  if (d) {
    EXPECT_EQ(d->sequence.find("expanded"), std::string::npos);
  }
}

// ---- the QXN transfer against the simulated tester ----

class QxnTransfer : public devtest::DeviceTest {
 protected:
  void load(int records) {
    std::string text = "VDE0LX5,2.10\r\n";
    for (int i = 0; i < records; ++i)
      text += "24,Ger\x84t " + std::to_string(i) + std::string("\0", 1) + "27,L-" + std::to_string(4711 + i) +
              std::string("\0\r\n", 3);
    ASSERT_EQ(data::model().setImage(text, 4), data::DataModel::ImageResult::Ok);
    data::model().currentPath = tmp_ + "lager.pm";
  }
};

TEST_F(QxnTransfer, ACancelledTransferReportsTheRecordsSent) {
  devtest::QxnSimulatorRun sim(app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  load(5);
  host().cancelAfterPumps = 1;  // Cancel is pressed while the second record is shown as sent
  EXPECT_TRUE(device::SendQxnMasterData(false));
  EXPECT_EQ(sim.receiver().records().size(), 2u);
  EXPECT_EQ(shown().back(), "2 Stammdaten wurden erfolgreich übertragen.");
  EXPECT_TRUE(devtest::logHas("Search QXN for COM [0]\r\n"));
  EXPECT_TRUE(devtest::logHas("Search QXN COM OK\r\n"));
  EXPECT_EQ(sim.receiver().transfersEnded(), 1);  // the end is sent after a cancel too
}

// A file of another kind is refused before the tester is searched or a stick folder asked for:
// the job fails with the message about the file alone, nothing reaches the tester, and an older
// stick file stays as it was.
TEST_F(QxnTransfer, AFileOfAnotherKindFailsWithoutSearchingOrTouchingTheStickFile) {
  devtest::QxnSimulatorRun sim(app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  std::string stick = tmp_ + "stick/";
  ASSERT_TRUE(platform::makeDirs(stick));
  const std::string older(512, 'x');
  ASSERT_TRUE(platform::writeFileAtomic(stick + "getData.mes", older));
  std::string text = devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt");
  ASSERT_EQ(data::model().setImage(text, 2), data::DataModel::ImageResult::Ok);
  data::model().currentPath = tmp_ + "verwaltung.pt";
  for (bool byStick : {false, true}) {
    SCOPED_TRACE(byStick ? "stick" : "port");
    const size_t before = shown().size();
    if (byStick) answers({stick});
    EXPECT_FALSE(device::SendQxnMasterData(byStick));
    ASSERT_EQ(shown().size(), before + 1);
    EXPECT_EQ(shown()[before], "Nicht kompatible Datei '" + tmp_ + "verwaltung.pt' für  LX5/NANOVEX Daten.");
  }
  EXPECT_EQ(devtest::logCountStartingWith("Search QXN"), 0);
  EXPECT_EQ(devtest::logCountStartingWith("SendStaticDataQXN"), 0);
  EXPECT_TRUE(sim.receiver().records().empty());
  EXPECT_EQ(devtest::readText(stick + "getData.mes"), older);
}

TEST_F(QxnTransfer, EveryRecordArrivesWithItsFields) {
  devtest::QxnSimulatorRun sim(app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  load(3);
  EXPECT_TRUE(device::SendQxnMasterData(false));
  auto got = sim.receiver().records();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].at(27), "L-4713");
  EXPECT_EQ(got[2].at(24), "Ger\xE4t 2");  // as the field table holds it (Windows-1252)
  EXPECT_EQ(shown().back(), "3 Stammdaten wurden erfolgreich übertragen.");
}

// ---- the line that carries master data ----

class MasterDataLine : public devtest::DeviceTest {};

// The tester's line goes dead right after it took a frame (its process ended, its adapter pulled):
// the exchange ends at once without an answer, and the dump log tells of the dead line once
// instead of on every pass until the answer time is over.
TEST_F(MasterDataLine, ALineThatHangsUpAfterTheFrameEndsTheExchangeAtOnce) {
  devtest::SimulatorRun sim(devtest::exampleDescription("kalorinc.txt"), {}, app::settings().iniPath);
  ASSERT_TRUE(sim.ok());
  bool hungUp = false;
  devtest::afterWriteOf(device::commandFrame("IDN0?"), [&] {
    sim.hangUp();
    hungUp = true;
  });
  devtest::keepLogLines(5000);
  drv::FrameLink link;
  ASSERT_TRUE(link.open(0));
  std::string answer;
  EXPECT_EQ(link.exchange("IDN0?", answer), drv::FrameLink::Status::NoAnswer);
  EXPECT_TRUE(hungUp);
  EXPECT_EQ(devtest::logCountStartingWith("Rd rdError"), 1);
  EXPECT_LT(devtest::loggedLineCount(), 100);
}

}  // namespace

namespace {

// ---- the ORBELON's device file ----

class OrbelonDeviceFile : public devtest::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    app::settings().programDir = tmp_;  // no device file beside the program
    text_ = devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/Doranex_Werkstatt.ps");
  }
  std::string text_;
};

TEST_F(OrbelonDeviceFile, TheQuestionComesBackUntilADeviceFileIsChosen) {
  std::string device = tmp_ + "geraet.xml";
  ASSERT_TRUE(platform::writeFileAtomic(device, "<OrbelonDevice model=\"M\" sequence=\"S1\"/>"));
  std::string out = tmp_ + "out.xml";
  answers({out, "ok", "", "ok", device});  // save as; OK; no file; OK; the device file
  EXPECT_TRUE(device::OrbelonMasterDataToXml(text_, "w.ps"));
  const auto& s = shown();
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0], "Die Datei '" + tmp_ + "0701-0702KaDrFeSt Z745Y.xml' kann nicht geöffnet werden.");
  EXPECT_EQ(s[1], "Bitte öffnen Sie die Geräte-XML-Datei, um die Stammdaten zu ergänzen, ehe Sie die Daten übertragen.");
  EXPECT_EQ(s[2], s[1]);
  EXPECT_EQ(s.back(), "Daten werden in der Datei " + out + " gespeichert.");
  EXPECT_NE(devtest::readText(out).find("sequence=\"S1\""), std::string::npos);
}

TEST_F(OrbelonDeviceFile, AnUnusableDeviceFileWritesNothing) {
  std::string device = tmp_ + "0701-0702KaDrFeSt Z745Y.xml";
  ASSERT_TRUE(platform::writeFileAtomic(device, "<kein Geraet/>"));
  std::string out = tmp_ + "out.xml";
  ASSERT_TRUE(platform::writeFileAtomic(out, "older"));
  answers({out, "cancel"});
  EXPECT_FALSE(device::OrbelonMasterDataToXml(text_, "w.ps"));
  ASSERT_GE(shown().size(), 2u);
  EXPECT_EQ(shown()[0], "Unzulässige Daten-Datei '" + device + "' (-1).");
  EXPECT_EQ(devtest::readText(out), "older");  // an older file of that name stays
}

}  // namespace
