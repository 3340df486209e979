// Batch fills of data files of several kinds with forms that print the derived fields: what the
// producers and the value test add to a record reaches the report, marks included.
#include <filesystem>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "report/batch_fill.h"
#include "report/form_files.h"
#include "report/support/fill_fixture.h"
#include "report/valuetest/value_test.h"

namespace report {
namespace {

class DerivedFieldsFill : public test::FillFixture {
 protected:
  void SetUp() override {
    FillFixture::SetUp();
    oldDir_ = std::filesystem::current_path();
    // Works inside dir_, with a config directory there; TearDown returns to the saved directory.
    std::filesystem::current_path(dir_);
    platform::makeDirs(dir_ + "/config");
    app::session().options = app::StartOptions{};
    app::settings() = app::Settings{};
    // TearDown clears the producer hook and both value-test hooks, so no later test fills with
    // them.
    valuetest::InstallValueTest();
  }
  void TearDown() override {
    data::setProducerHook(nullptr);
    data::setValueTestHook(nullptr);
    SetValueTestHook(nullptr);
    data::model().clear();
    app::session().options = app::StartOptions{};
    app::settings() = app::Settings{};
    std::filesystem::current_path(oldDir_);
    FillFixture::TearDown();
  }

  // Writes the data file and the form, fills them as "tarnovw -a" does; the flattened report.
  std::string fillFile(const std::string& name, const std::string& bytes, const std::string& form) {
    test::writeAll(dir_ + "/" + name, bytes);
    test::writeAll(templatePath(), form);
    // A failed fill returns a text that no report contains, so the asserts print the shown
    // messages.
    if (!RunBatchFill(dir_ + "/" + name, templatePath(), reportPath(), false)) return "<failed>";
    return test::flat(test::readAll(reportPath()));
  }

  std::filesystem::path oldDir_;
};

// A form that writes field n of every record as "[value]" in a group of its own.
std::string listForm(const char* marker, std::initializer_list<int> fields) {
  // For example, listForm("##V204", {101}) gives {\rtf1 {\v ##V204}{\v ##B}{\v #@(101,40)}{x}|{\v
  // #@+}{\v ##C}}, and the fill puts each record's value in place of x.
  std::string f = "{\\rtf1 {\\v " + std::string(marker) + "}{\\v ##B}";
  for (int n : fields) f += "{\\v #@(" + std::to_string(n) + ",40)}{x}|";
  return f + "{\\v #@+}{\\v ##C}}";
}


TEST_F(DerivedFieldsFill, Kalo204VerdictsReachTheReport) {
  data::DataFileWriter w("VDE0204");
  // The first record passes and gets OK verdicts and 'erfüllt' in field 106. The second gets F,
  // 'erfüllt nicht', and its 1,2 Ohm again in field 112.
  w.record().field(12, "0,25 Ohm").field(17, "1 Ohm").field(21, ">999 MOhm").field(23, "1 MOhm");
  w.record().field(12, "1,2 Ohm").field(17, "1 Ohm").field(31, ">20 mA").field(33, "30 mA");
  std::string out = fillFile("m.p2", w.bytes(), listForm("##V204", {101, 102, 103, 106, 112}));
  ASSERT_NE(out, "<failed>") << allShown();
  EXPECT_NE(out.find("{\\v #@(101,40)}{OK}|{\\v #@(102,40)}{OK}|{\\v #@(103,40)}{ }|{\\v #@(106,40)}{erf\\'fcllt}|"),
            std::string::npos) << out;
  EXPECT_NE(out.find("{\\v #@(101,40)}{F}|{\\v #@(102,40)}{ }|{\\v #@(103,40)}{F}|{\\v #@(106,40)}{erf\\'fcllt "
                     "nicht}|{\\v #@(112,40)}{1,2 Ohm}|"),
            std::string::npos) << out;
}

TEST_F(DerivedFieldsFill, KaloCQuotientAndApplianceTextsReachTheReport) {
  data::DataFileWriter c("VDE0101", "2.04");
  c.record().field(7, "230").field(11, "0,4");
  std::string out = fillFile("c.pt", c.bytes(), listForm("##V101", {128}));
  // Field 128 is field 7 divided by field 11: 230 / 0,4 = 575, written with one decimal.
  EXPECT_NE(out.find("{\\v #@(128,40)}{575.0}|"), std::string::npos) << out << allShown();

  // An appliance whose record header has 16 characters: standard "701", class I by its tests, the
  // power with its unit.
  data::DataFileWriter a("VDE0701");
  a.record().field(2, "0601000000000000").field(27, "A-1").field(200, "2500.");
  out = fillFile("a.ps", a.bytes(), listForm("##V7012", {99, 110, 200}));
  EXPECT_NE(out.find("{\\v #@(99,40)}{701}|{\\v #@(110,40)}{I}|{\\v #@(200,40)}{2500W}|"), std::string::npos)
      << out << allShown();
}

TEST_F(DerivedFieldsFill, ProtectionClassAnd601StandardOfTheirOwnKinds) {
  data::DataFileWriter a("VDE0701");
  // A 40-character header gives standard 601 in field 99. The name from field 3 also appears as
  // field 60, and a power that already has a unit stays as it is.
  a.record().field(2, "0001000000007100000000000000000000000000").field(3, "B-2").field(200, "1.2 kW");
  std::string out = fillFile("p.ps", a.bytes(), listForm("##V601", {99, 60, 200}));
  EXPECT_NE(out.find("{\\v #@(99,40)}{601}|{\\v #@(60,40)}{B-2}|{\\v #@(200,40)}{1.2 kW}|"), std::string::npos)
      << out << allShown();

  data::DataFileWriter b("VDE0701");
  // The header is written in pieces to show the two positions it sets, 50 and 08; with them, field
  // 110 reads I+II and field 99 reads 702.
  b.record().field(2, "000100000000" "50" "00000000000000" "08" "0000000000").field(27, "C-3").field(322, "DIN VDE 0702");
  out = fillFile("b.ps", b.bytes(), listForm("##V702", {99, 110}));
  EXPECT_NE(out.find("{\\v #@(99,40)}{702}|{\\v #@(110,40)}{I+II}|"), std::string::npos) << out << allShown();
}

TEST_F(DerivedFieldsFill, BarcodeIdentifiersAreSplit) {
  app::settings().barcodes = 1;
  data::DataFileWriter a("VDE0701");
  // The identifier in field 27 is split at blanks: field 27 keeps WZ-0815-AB, field 51 gets
  // 2019-031-77, and the trailing AB is dropped.
  a.record().field(2, std::string(12, '0') + "35" + std::string(26, '0')).field(27, "WZ-0815-AB 2019-031-77 AB");
  a.record().field(2, std::string(12, '0') + "35" + std::string(26, '0')).field(27, "WZ-0816");
  std::string out = fillFile("b.ps", a.bytes(), listForm("##V7012", {27, 51}));
  EXPECT_NE(out.find("{\\v #@(27,40)}{WZ-0815-AB}|{\\v #@(51,40)}{2019-031-77}|"), std::string::npos) << out;
  // An identifier with no second part gets a leading '! ', and field 51 shows '-'.
  EXPECT_NE(out.find("{\\v #@(27,40)}{! WZ-0816}|{\\v #@(51,40)}{-}|"), std::string::npos) << out;
}

TEST_F(DerivedFieldsFill, ValueTestMarksFailedCircuitValues) {
  // KALORIN 0100S circuits (fields 1..26 move to 101..128), checked against DIN VDE 0100.
  data::DataFileWriter w("VDE0100");
  // Adds one circuit record with its name, voltage and fields 501 to 507, and returns the writer
  // so the caller can chain more fields onto the same record.
  auto circuit = [&](const char* name, const char* cable, const char* section, const char* fuse, const char* rating) {
    w.record().field(26, name).field(8, "230 V").field(501, "Raum").field(502, cable).field(503, "3")
        .field(504, section).field(505, fuse).field(506, rating).field(507, "30");
    return &w;
  };
  circuit("A", "NYM-J", "1,5", "B", "20")->field(11, "548 A");                 // cable too thin for 20 A
  circuit("B", "NYY-J", "2,5", "B", "16")->field(10, "3,2 Ohm").field(11, "70 A");  // B 16 needs 80 A
  circuit("C", "NYY-J", "2,5", "B", "16")->field(10, "2,7 Ohm").field(11, "85 A");  // passes
  circuit("D", "NYY-J", "10", "B", "35")->field(10, "1,15 Ohm");                // Ik 200 A from 230 V
  circuit("E", "NYY-J", "2,5", "B", "16")->field(1, "S").field(4, "0,15 s");    // selective RCD too fast
  circuit("F", "NYY-J", "2,5", "B", "16")->field(15, "499000").field(1, "N").field(4, "0,03 s");
  // For each circuit the form prints the name (126), the fuse rating (506), fields 109, 110, 104
  // and 112, and field 202, which reads OK or F.
  std::string out = fillFile("k.pp", w.bytes(), listForm("##V100##VT1", {126, 506, 109, 110, 104, 112, 202}));
  ASSERT_NE(out, "<failed>") << allShown();
  // The fill shows exactly one notice: that some values are marked as incorrect.
  EXPECT_EQ(allShown(), "Werte werden zum Teil als inkorrekt gekennzeichnet.\n---\n");
  const char* rows[] = {
      "{A}|{\\v #@(506,40)}{\\uldb 20}|{\\v #@(109,40)}{ }|{\\v #@(110,40)}{548 A}|{\\v #@(104,40)}{ }|"
      "{\\v #@(112,40)}{ }|{\\v #@(202,40)}{F}|",
      "{B}|{\\v #@(506,40)}{16}|{\\v #@(109,40)}{\\uldb 3,2 Ohm}|{\\v #@(110,40)}{\\uldb 70 A}|",
      "{C}|{\\v #@(506,40)}{16}|{\\v #@(109,40)}{2,7 Ohm}|{\\v #@(110,40)}{85 A}|{\\v #@(104,40)}{ }|"
      "{\\v #@(112,40)}{ }|{\\v #@(202,40)}{OK}|",
      "{D}|{\\v #@(506,40)}{35}|{\\v #@(109,40)}{1,15 Ohm}|{\\v #@(110,40)}{ }|{\\v #@(104,40)}{ }|"
      "{\\v #@(112,40)}{ }|{\\v #@(202,40)}{OK}|",
      "{E}|{\\v #@(506,40)}{16}|{\\v #@(109,40)}{ }|{\\v #@(110,40)}{ }|{\\v #@(104,40)}{\\uldb 0,15 s}|",
      "{F}|{\\v #@(506,40)}{16}|{\\v #@(109,40)}{ }|{\\v #@(110,40)}{ }|{\\v #@(104,40)}{0,03 s}|"
      "{\\v #@(112,40)}{\\uldb 499000}|{\\v #@(202,40)}{F}|",
  };
  for (const char* r : rows) EXPECT_NE(out.find(r), std::string::npos) << r << "\n" << out;
}

}  // namespace
}  // namespace report
