// The shipped form fills from records like those of the demo data file Luxator_Lager.pm.
#include "report/support/fill_fixture.h"

namespace report {
namespace {

class ShippedTemplate : public test::FillFixture {};

TEST_F(ShippedTemplate, Lx5ApplianceListFills) {
  std::string form = test::readAll(std::string(TNV_SOURCE_DIR) + "/templates/LX5_Geraeteliste.frm");
  ASSERT_FALSE(form.empty());
  auto rec = [](const char* date, const char* name, const char* id, const char* result, const char* order) {
    return MemoryRecordSource::Record{{22, date}, {24, name},   {27, id},     {28, "Logistik Nord GmbH"},
                                      {159, result}, {217, order}, {30, "0,08 Ohm"}, {31, "> 300 MOhm"}};
  };
  MemoryRecordSource src(8, {rec("07.05.2019", "Stapler-Ladeger\xe4t", "L-4711", "Passed", "A-2019-031"),
                             rec("07.05.2019", "Hubwagen Ladeger\xe4t", "L-4712", "Passed", "A-2019-031"),
                             rec("07.05.2019", "Folienschwei\xdfger\xe4t", "L-4713", "Failed", "A-2019-031"),
                             rec("21.05.2019", "K\xfchlschrank Pausenraum", "L-5001", "Passed", "A-2019-044")});
  std::string out = fill(form, src);
  ASSERT_NE(out, "<failed>") << allShown();
  EXPECT_TRUE(shown().empty()) << allShown();
  for (const char* text : {"{\\b Logistik Nord GmbH}", "{\\b A-2019-031}", "{\\f1 L-4711}", "{\\f1 L-5001}",
                           "Stapler-Ladeger\\'e4t", "{\\f1 07.05.2020}", "{\\f1 21.05.2020}", "{\\f1 0,08 Ohm}",
                           "{\\f1 > 300 MOhm}", "Elektro M\\'fcller GmbH"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  // Four blocks; the warning only for the failed appliance.
  size_t blocks = 0;
  for (size_t at = out.find("{\\v ##B}"); at != std::string::npos; at = out.find("{\\v ##B}", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 4u);
  size_t warnings = 0;
  for (size_t at = out.find("sperren"); at != std::string::npos; at = out.find("sperren", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u);
  EXPECT_NE(out.find("Failed}{\\i : Ger\\'e4t sperren"), std::string::npos);
}

}  // namespace
}  // namespace report

// ---------------------------------------------------------------------------------------------
// The report forms for installations and appliances, filled from the demo data files as a batch
// job fills them: producers, value test and all.

#include <filesystem>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/dialogs.h"
#include "data/kind_choice.h"
#include "report/batch_fill.h"
#include "report/form_files.h"
#include "report/valuetest/value_test.h"

namespace report {
namespace {

size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ShippedReport : public test::FillFixture {
 protected:
  void SetUp() override {
    FillFixture::SetUp();
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    platform::makeDirs(dir_ + "/config");
    app::session().options = app::StartOptions{};
    app::settings() = app::Settings{};
    for (int i = 0; i < 3; ++i) {
      const char* lines[] = {"Elektro M\xfcller GmbH", "Hauptstra\xdf" "e 12, 83022 Rosenheim", "Telefon 08031 4711-0"};
      app::MyWriteProfile(app::kSection, "Firma" + std::to_string(i), lines[i]);
    }
    valuetest::InstallValueTest();
  }
  void TearDown() override {
    data::setProducerHook(nullptr);
    data::setValueTestHook(nullptr);
    data::setKindChoiceRunner(nullptr);
    SetValueTestHook(nullptr);
    data::model().clear();
    app::session().options = app::StartOptions{};
    std::filesystem::current_path(oldDir_);
    FillFixture::TearDown();
  }

  // Fills the shipped form from the demo file as "tarnovw -a" does; the report without line breaks.
  std::string fillDemo(const std::string& demo, const std::string& form) {
    const std::string data = std::string(TNV_SOURCE_DIR) + "/demodata/" + demo;
    const std::string templ = dir_ + "/" + form;
    test::writeAll(templ, test::readAll(std::string(TNV_SOURCE_DIR) + "/templates/" + form));
    const std::string report = dir_ + "/bericht.rtf";
    if (!RunBatchFill(data, templ, report, false)) return "<failed>";
    return test::flat(test::readAll(report));
  }

  std::filesystem::path oldDir_;
};

TEST_F(ShippedReport, InstallationReportOfTheKalorinCDemo) {
  const std::string before = test::readAll(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt");
  const std::string out = fillDemo("Kalorin_C_Verwaltung.pt", "0100_Pruefprotokoll.frm");
  ASSERT_NE(out, "<failed>") << allShown();
  // The tester judged the kitchen's loop impedance: the value test marks it, once per fill.
  EXPECT_EQ(allShown(), "Werte werden zum Teil als inkorrekt gekennzeichnet.\n---\n");
  for (const char* text : {"{Elektro M\\'fcller GmbH}", "{\\b Verwaltung Haus A}", "{\\b 11.03.2019}",
                           "{\\b 11.03.2021}",  // the next test after the default interval of 24 months
                           "{\\v #@(201,3)}{24}", "{\\b Teek\\'fcche Herd}", "{\\v #@(109,10)}{\\uldb 2,61 Ohm}",
                           "{\\v #@(110,8)}{\\uldb 88 A}", "{\\v #@(109,10)}{0,42 Ohm}", "{NYM-J} {\\v #@(503,2)}{3}x{\\v #@(504,5)}{1,5} mm\\'b2",
                           "{LS B 20A}\\line In {\\v #@(506,5)}{20A}", "{\\b\\cf4 F}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "{\\v #@(202,3+)}{\\b OK}"), 5u);
  EXPECT_EQ(countOf(out, "{\\v #@(202,3+)}{\\b F}"), 1u);
  // The list of defects names only the failed circuit.
  const std::string defects = out.substr(out.find("Festgestellte M\\'e4ngel"));
  EXPECT_EQ(countOf(defects, "Abschaltbedingung nicht erf\\'fcllt"), 1u);
  EXPECT_NE(defects.find("{\\b Teek\\'fcche Herd}"), std::string::npos);
  EXPECT_EQ(defects.find("Serverraum"), std::string::npos);
  // A batch job never writes the data file.
  EXPECT_EQ(test::readAll(std::string(TNV_SOURCE_DIR) + "/demodata/Kalorin_C_Verwaltung.pt"), before);
}

TEST_F(ShippedReport, ApplianceReportOfTheDoranexDemo) {
  // The file holds 0701 and 0702 appliances; the batch job takes the first kind.
  std::string out = fillDemo("Doranex_Werkstatt.ps", "0701_Pruefprotokoll.frm");
  ASSERT_NE(out, "<failed>") << allShown();
  for (const char* text :
       {"{\\b DIN VDE 0701:2000}", "{\\b Bohrmaschine}", "{\\b WZ-0815}", "{PM01-WZ-0815}", "{\\b Schreinerei Huber}",
        "{A-2019-0207}", "{K-1043}", "{83022} {\\v #@(31,30)}{Rosenheim}",
        "{04.02.2019} {\\v #@(23,5)}{09:12}", "{\\b 04.02.2021}",
        "{Isolationswiderstand (MOhm)}", "{>200 MOhm}", "{Ersatzableitstrom (mA)}", "{0,21 mA}", "{DORANEX}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "{\\v #@(110,8)}{II}"), 2u);  // the two power tools
  EXPECT_EQ(countOf(out, "{\\v #@(110,8)}{I}"), 1u);   // the circular saw
  EXPECT_EQ(countOf(out, "{Schutzleiter (Ohm)}"), 1u);  // measured on class I only
  EXPECT_EQ(countOf(out, "\\page"), 2u);
  EXPECT_EQ(countOf(out, "Pr\\'fcfung bestanden"), 3u);
  EXPECT_NE(out.find("{\\v #@(<F164,0)}{  3}"), std::string::npos);
  EXPECT_NE(out.find("{\\v #@(<F163,0)}{  0}"), std::string::npos);
  // Sorted by customer and identifier.
  EXPECT_LT(out.find("{\\b WZ-0816}"), out.find("{\\b WZ-0822}"));

  // The 0702 appliances: one failed its protective conductor test, one has no identifier.
  data::setKindChoiceRunner([](data::KindChoice& choice) {
    choice.select(1);
    choice.accept();
  });
  out = fillDemo("Doranex_Werkstatt.ps", "0701_Pruefprotokoll.frm");
  ASSERT_NE(out, "<failed>") << allShown();
  for (const char* text : {"{\\b DIN VDE 0702:2008}", "{\\b Kanzlei Dr. Wei\\'df}", "{\\b Wasserkocher}",
                           "{0,95 Ohm}", "{\\b\\cf4 {\\v #@(159,3)}{F}}", "{PM01-@0", "{A-2019-0211}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "Pr\\'fcfung nicht bestanden"), 1u);
  EXPECT_NE(out.find("{\\v #@(<F163,0)}{  1}"), std::string::npos);
  EXPECT_NE(out.find("{\\v #@(151,3)}{\\b F}"), std::string::npos);
}

}  // namespace
}  // namespace report
