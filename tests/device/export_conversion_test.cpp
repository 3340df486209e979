// The driver library's conversion of the testers' export files, against the example exports the
// simulator writes from the demo data files, and against broken and hostile exports.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "converters.h"
#include "device_test_support.h"
#include "error_codes.h"
#include "error_texts.h"
#include "export_formats.h"
#include "export_text.h"
#include "platform/files.h"
#include "tools/testersim/export_writer.h"

// Declared here with C linkage and resolved from the driver library. The tests below show that it
// rewrites the path buffer in place and returns 1 when it finds or hands over a file, and 0
// otherwise.
extern "C" int XML_ETC(void* owner, char* path, int mode, int flag);

namespace {

using drv::ExportKind;
using testersim::ExportForm;

// Reads a demo data file from the source tree. It is the simulator's input and the reference the
// converted records are compared with.
std::string demo(const std::string& name) {
  return devtest::readText(std::string(TNV_SOURCE_DIR) + "/demodata/" + name);
}

// Each conversion writes the same hand-over and target files in tmp_, so every call replaces what
// the call before it left.
class ExportConversion : public devtest::DeviceTest {
 protected:
  // Converts the export's bytes as the program hands them over (its header line in front).
  int convert(ExportKind kind, const std::string& header, const std::string& body, int* fileType = nullptr,
              drv::ProgressCallback progress = nullptr) {
    // The export goes in with its header line and CRLF in front, exactly as the program hands it
    // over, because the library reads this file and not the raw export.
    source_ = tmp_ + "lastXML.log";
    EXPECT_TRUE(platform::writeFileAtomic(source_, header + "\r\n" + body));
    // Reset so that a failure message never shows the detail of an earlier call.
    detail_ = 0;
    int type = 0;
    // Returns 0 on success and the export error code otherwise; detail_ and type are filled by the
    // library.
    int r = drv::convertExportFile(kind, source_, target(), &detail_, &type, progress);
    if (fileType) *fileType = type;
    return r;
  }
  // A fixed name, so the refusal test can pre-fill it and check afterwards that it is unchanged.
  std::string target() const { return tmp_ + "TNVtarget"; }
  std::string source_;
  int detail_ = 0;
};

// One simulator form with the kind the library is told, plus the data-file header and file type
// the conversion must yield.
struct RoundTrip {
  ExportForm form;
  ExportKind kind;
  const char* header;
  const char* demoFile;
  const char* dataHeader;
  int fileType;
};

TEST_F(ExportConversion, EveryExampleExportGivesBackTheRecordsOfItsDataFile) {
  const RoundTrip cases[] = {
      {ExportForm::KalorinM, ExportKind::KalorinM, "VELMARK;KALORIN M", "Kalorin_C_Verwaltung.pt", "VDE0101,4.01", 2},
      {ExportForm::Orbelon, ExportKind::Orbelon, "ORBELON", "Doranex_Werkstatt.ps", "VDE0701", 3},
      {ExportForm::Doranex4Xml, ExportKind::Doranex4, "DORANEX4", "Doranex_Werkstatt.ps", "VDE0701,S4_1.0", 3},
      {ExportForm::Doranex4Etc, ExportKind::Doranex4, "DORANEX4", "Doranex_Werkstatt.ps", "VDE0701,S4_1.0", 3},
      {ExportForm::Doranex4Dora, ExportKind::Doranex4, "DORANEX4", "Doranex_Werkstatt.ps", "VDE0701,S4_1.0", 3},
      // The demo files of the testers themselves.
      {ExportForm::KalorinM, ExportKind::KalorinM, "VELMARK;KALORIN M", "Kalorin_M_Praxis.pt", "VDE0101,5.01", 2},
      {ExportForm::Orbelon, ExportKind::Orbelon, "ORBELON", "Doranex_0751_Klinikum.ps", "VDE0701", 3},
      {ExportForm::Doranex4Xml, ExportKind::Doranex4, "DORANEX4", "Doranex4_Baeckerei.ps", "VDE0701,S4_1.2", 3},
      {ExportForm::Doranex4Etc, ExportKind::Doranex4, "DORANEX4", "Doranex4_Baeckerei.ps", "VDE0701,S4_1.2", 3},
      {ExportForm::Doranex4Dora, ExportKind::Doranex4, "DORANEX4", "Doranex4_Baeckerei.ps", "VDE0701,S4_1.2", 3},
  };
  // The three Doranex4 forms share one kind and header, so the library has to recognise the form
  // from the bytes themselves.
  for (const RoundTrip& c : cases) {
    // The form is traced as a number because the header alone does not tell the Doranex4 cases
    // apart.
    SCOPED_TRACE(c.header + std::string(" ") + std::to_string(static_cast<int>(c.form)));
    std::string source = demo(c.demoFile);
    std::string error;
    auto exported = testersim::makeExport(c.form, source, &error);
    ASSERT_TRUE(exported) << error;
    int fileType = 0;
    // On failure, detail_ is printed next to the code.
    ASSERT_EQ(convert(c.kind, c.header, *exported, &fileType), 0) << detail_;
    EXPECT_EQ(fileType, c.fileType);
    auto want = devtest::parseDataFile(source);
    auto got = devtest::parseDataFile(devtest::readText(target()));
    EXPECT_TRUE(got.wellFormed);
    EXPECT_EQ(got.header, c.dataHeader);
    // Only the records are compared; the header is checked against the case's own value because it
    // can differ from the demo file's.
    EXPECT_EQ(got.records, want.records);
  }
}

TEST_F(ExportConversion, AKalorinMExportWithoutVersionIsVersionFiveAndOneWithAnotherIsRefused) {
  const std::string records =
      "<Stromkreis><Wert feld=\"101\">RCD</Wert><Wert feld=\"109\">0,42 &#937;</Wert></Stromkreis>";
  // No version attribute is read as version 5, hence the header VDE0101,5.01.
  ASSERT_EQ(convert(ExportKind::KalorinM, "VELMARK;KALORIN M", "<KalorinM>" + records + "</KalorinM>"), 0);
  auto got = devtest::parseDataFile(devtest::readText(target()));
  EXPECT_EQ(got.header, "VDE0101,5.01");
  ASSERT_EQ(got.records.size(), 1u);
  // The numeric character reference in field 109 must come out as a single tester byte.
  EXPECT_EQ(got.records[0][109], "0,42 \xEA");  // the Ohm sign in the tester's byte
  EXPECT_EQ(convert(ExportKind::KalorinM, "VELMARK;KALORIN M", "<KalorinM version=\"3.01\">" + records + "</KalorinM>"),
            drv::kErrExportBadVersion);
}

// Every broken or hostile export is refused with its own code, and the target stays as it was.
TEST_F(ExportConversion, BrokenAndHostileExportsAreRefusedAndLeaveTheTargetAlone) {
  // Built once, so the truncated and extended variants below are cut from a known-good export.
  std::string example = *testersim::makeExport(ExportForm::Orbelon, demo("Doranex_Werkstatt.ps"), nullptr);
  std::string dora = *testersim::makeExport(ExportForm::Doranex4Dora, demo("Doranex_Werkstatt.ps"), nullptr);
  // Forty nested elements below the root; the library must refuse this as too deep.
  std::string deep = "<OrbelonExport>";
  for (int i = 0; i < 40; ++i) deep += "<a>";
  for (int i = 0; i < 40; ++i) deep += "</a>";
  deep += "</OrbelonExport>";
  // Entity c would expand to 6 × 6 × 10 = 360 characters. The expected code is the DOCTYPE
  // refusal, so the declaration is refused without regard to its size.
  std::string bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE OrbelonExport [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><OrbelonExport><Pruefung><Feld "
      "nr=\"57\">&c;</Feld></Pruefung></OrbelonExport>";
  // The body is kMaxExportBytes plus the 15 + 16 bytes of the root tags, so it is 31 bytes over
  // the limit.
  std::string huge = "<OrbelonExport>" + std::string(drv::kMaxExportBytes, ' ') + "</OrbelonExport>";
  // Well-formed and in range, but field 2's content is refused as belonging to another standard.
  std::string foreignStandard =
      "<OrbelonExport><Pruefung><Feld "
      "nr=\"2\">0610000000007501000000000000000021070000</Feld></Pruefung></OrbelonExport>";
  struct Bad {
    ExportKind kind;
    const char* header;
    std::string body;
    int code;
  };
  // Field numbers 0 and 551 are both refused as bad fields, while 2 and 57 appear in exports that
  // get past field checking.
  const Bad cases[] = {
      {ExportKind::Orbelon, "ORBELON", "Pruefung 1: Bohrmaschine", drv::kErrExportNotXml},
      {ExportKind::Orbelon, "ORBELON", "", drv::kErrExportNotXml},
      {ExportKind::Orbelon, "ORBELON", "<<<>>>&&", drv::kErrExportNotXml},
      {ExportKind::Orbelon, "ORBELON", example.substr(0, example.size() / 2), drv::kErrExportTruncated},
      {ExportKind::Orbelon, "ORBELON", example.substr(0, example.size() - 4), drv::kErrExportTruncated},
      {ExportKind::Orbelon, "ORBELON", "<Doranex4><Geraet/></Doranex4>", drv::kErrExportWrongRoot},
      {ExportKind::KalorinM, "VELMARK;KALORIN M", example, drv::kErrExportWrongRoot},
      {ExportKind::Orbelon, "ORBELON", huge, drv::kErrExportTooLarge},
      {ExportKind::Orbelon, "ORBELON", bomb, drv::kErrExportDoctype},
      {ExportKind::Orbelon, "ORBELON", deep, drv::kErrExportTooDeep},
      {ExportKind::Orbelon, "ORBELON", "<OrbelonExport><Pruefung><Feld nr=\"0\">x</Feld></Pruefung></OrbelonExport>",
       drv::kErrExportBadField},
      {ExportKind::Orbelon, "ORBELON", "<OrbelonExport><Pruefung><Feld nr=\"551\">x</Feld></Pruefung></OrbelonExport>",
       drv::kErrExportBadField},
      {ExportKind::Orbelon, "ORBELON", "<OrbelonExport/>", drv::kErrExportNoRecords},
      {ExportKind::Orbelon, "ORBELON", foreignStandard, drv::kErrExportWrongStandard},
      {ExportKind::Doranex4, "DORANEX4", "Geraet;27,WZ-1", drv::kErrExportUnknownForm},
      {ExportKind::Doranex4, "DORANEX4", "[DORANEX4-ETC]\r\nVersion=S4_1.0\r\n[Geraet]\r\n27 WZ-1\r\n",
       drv::kErrExportDamaged},
      {ExportKind::Doranex4, "DORANEX4", "[DORANEX4-ETC]\r\nVersion=4.01\r\n[Geraet]\r\n27=WZ-1\r\n",
       drv::kErrExportBadVersion},
      {ExportKind::Doranex4, "DORANEX4", dora.substr(0, dora.size() - 3), drv::kErrExportTruncated},
      {ExportKind::Doranex4, "DORANEX4", dora + "x", drv::kErrExportDamaged},
      {ExportKind::Doranex4, "DORANEX4", std::string("DORA\x01\x06S4_1.0\xFF\xFF\xFF\xFF", 16),
       drv::kErrExportTooManyRecords},
  };
  // Pre-filled content that each refusal has to leave byte for byte.
  const std::string before = "VDE0701\r\n27,kept\0\r\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Rewritten on every case, so one case that damaged the target cannot make the next case fail.
    ASSERT_TRUE(platform::writeFileAtomic(target(), before));
    EXPECT_EQ(convert(cases[i].kind, cases[i].header, cases[i].body), cases[i].code);
    EXPECT_EQ(devtest::readText(target()), before);
    // Each refusal code must have a text for the program to show.
    EXPECT_NE(drv::exportErrorText(cases[i].code), nullptr);
  }
}

TEST_F(ExportConversion, EveryExportCodeHasAGermanTextAndOthersHaveNone) {
  // Every code from the first to the last export code has a text; 39 and 60 probe codes on either
  // side of that range.
  for (int code = drv::kErrExportNotXml; code <= drv::kErrExportDamaged; ++code)
    EXPECT_NE(drv::exportErrorText(code), nullptr) << code;
  EXPECT_EQ(drv::exportErrorText(39), nullptr);
  EXPECT_EQ(drv::exportErrorText(60), nullptr);
  EXPECT_STREQ(drv::exportErrorText(drv::kErrExportNotXml), "Die Exportdatei ist keine XML-Datei.");
}

int g_calls = 0;
// A nonzero return asks the library to cancel. Expecting exactly three calls means the library
// stops at the first cancel and makes no more calls.
int cancelAtThird(int position, int) {
  ++g_calls;
  return position >= 3;
}

TEST_F(ExportConversion, ACancelInTheProgressStopsTheConversionWithoutAFile) {
  std::string example = *testersim::makeExport(ExportForm::Doranex4Etc, demo("Doranex_Werkstatt.ps"), nullptr);
  g_calls = 0;
  EXPECT_EQ(convert(ExportKind::Doranex4, "DORANEX4", example, nullptr, &cancelAtThird), drv::kErrCancelled);
  EXPECT_EQ(g_calls, 3);
  // No target existed beforehand in this test, so a cancelled conversion must not create one.
  EXPECT_FALSE(platform::fileExists(target()));
}

TEST(TesterText, EveryByteGoesToUtf8AndBack) {
  std::string all;
  // Byte 0 is left out; every other byte must survive the trip to UTF-8 and back.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(drv::utf8ToTesterText(drv::testerTextToUtf8(all)), all);
  EXPECT_EQ(drv::testerTextToUtf8("\xEA\x81\x80\xE6"),
            "Ω"
            "ü"
            "€"
            "µ");
  EXPECT_EQ(drv::utf8ToTesterText("\xFF\xC3"), "??");  // invalid and cut UTF-8
  // One "?" stands for the whole character, not one for each of its three UTF-8 bytes.
  EXPECT_EQ(drv::utf8ToTesterText("日"), "?");
}

// XML_ETC finds the newest export of the exchange program's folder.
class ExchangeFolder : public devtest::DeviceTest {
 protected:
  // EXCHANGE_DIR is pointed at tmp_. Mode 1 searches kalorin-m and mode 5 searches doranex4, as
  // the tests below show.
  void SetUp() override {
    DeviceTest::SetUp();
    base_ = tmp_ + "exchange/";
    writeIni("[TARNOVW]\nEXCHANGE_DIR=" + base_ + "\n");
    ASSERT_TRUE(platform::makeDirs(base_ + "kalorin-m"));
    ASSERT_TRUE(platform::makeDirs(base_ + "doranex4"));
  }
  // Access and modification times are set to a fixed base minus age, so a smaller age means a
  // newer file no matter what the real clock says. For example, age 10 gives 1699999990.
  void put(const std::string& path, long age) {
    ASSERT_TRUE(platform::writeFileAtomic(base_ + path, "<x/>"));
    struct timespec times[2] = {{1700000000 - age, 0}, {1700000000 - age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (base_ + path).c_str(), times, 0), 0);
  }
  int run(int mode, int flag, std::string& path) {
    char buffer[4096] = {};
    // At most 4095 characters are copied, which keeps the zeroed last byte as the terminator that
    // XML_ETC and the read-back rely on.
    path.copy(buffer, sizeof buffer - 1);
    int r = XML_ETC(nullptr, buffer, mode, flag);
    path = buffer;
    return r;
  }
  std::string base_;
};

// The folder holds an older .xml, a newer .XML, a still newer .txt, another tester's file and a
// link.
TEST_F(ExchangeFolder, TheNewestExportOfTheTestersFolderIsFound) {
  std::string path = tmp_;
  EXPECT_EQ(run(1, 0, path), 0);  // nothing there yet
  put("kalorin-m/alt.xml", 100);
  put("kalorin-m/neu.XML", 10);
  put("kalorin-m/neuer.txt", 1);  // not an export
  put("doranex4/neuer.xml", 1);   // another tester's
  // The link points at the newest .xml of all, yet it must not win, so links in the folder are not
  // taken as exports.
  ASSERT_EQ(::symlink((base_ + "doranex4/neuer.xml").c_str(), (base_ + "kalorin-m/link.xml").c_str()), 0);
  EXPECT_EQ(run(1, 0, path), 1);
  // The upper-case extension counts as an export, and the .txt file is ignored although it is
  // newer.
  EXPECT_EQ(path, base_ + "kalorin-m/neu.XML");
  put("doranex4/stick.dora", 0);
  // Mode 5 looks in doranex4, where .dora counts as an export and stick.dora, at age 0, is the
  // newest.
  EXPECT_EQ(run(5, 0, path), 1);
  EXPECT_EQ(path, base_ + "doranex4/stick.dora");
  EXPECT_EQ(run(3, 0, path), 0);  // no exchange program for that mode
}

TEST_F(ExchangeFolder, AnXmlFileIsHandedToTheExchangeProgramsInbox) {
  std::string path = tmp_ + "Doranex4_send.XML";
  ASSERT_TRUE(platform::writeFileAtomic(path, "<Doranex4/>"));
  // Flag 1 copies the file into the tester folder's inbox under the same name and rewrites path to
  // the copy.
  EXPECT_EQ(run(5, 1, path), 1);
  EXPECT_EQ(path, base_ + "doranex4/inbox/Doranex4_send.XML");
  EXPECT_EQ(devtest::readText(path), "<Doranex4/>");
  std::string missing = tmp_ + "none.xml";
  // A source that does not exist gives 0.
  EXPECT_EQ(run(5, 1, missing), 0);
}

}  // namespace
