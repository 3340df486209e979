// The shipped form fills from records like those of the demo data file Luxator_Lager.pm.
#include "report/support/fill_fixture.h"

namespace report {
namespace {

// Uses FillFixture unchanged: each test gets its own folder, a headless host that records message
// boxes, and the header line Elektro Müller GmbH that the report must show.
class ShippedTemplate : public test::FillFixture {};

TEST_F(ShippedTemplate, Lx5ApplianceListFills) {
  std::string form = test::readAll(std::string(TNV_SOURCE_DIR) + "/templates/LX5_Geraeteliste.frm");
  ASSERT_FALSE(form.empty());
  // Builds one record: date, name, id, result and order vary per appliance, while fields 28, 30
  // and 31 repeat one customer and one pair of measured values.
  auto rec = [](const char* date, const char* name, const char* id, const char* result, const char* order) {
    return MemoryRecordSource::Record{{22, date}, {24, name},   {27, id},     {28, "Logistik Nord GmbH"},
                                      {159, result}, {217, order}, {30, "0,08 Ohm"}, {31, "> 300 MOhm"}};
  };
  // Three appliances share order A-2019-031 and only one is Failed, so exactly one warning is
  // expected.
  MemoryRecordSource src(8, {rec("07.05.2019", "Stapler-Ladeger\xe4t", "L-4711", "Passed", "A-2019-031"),
                             rec("07.05.2019", "Hubwagen Ladeger\xe4t", "L-4712", "Passed", "A-2019-031"),
                             rec("07.05.2019", "Folienschwei\xdfger\xe4t", "L-4713", "Failed", "A-2019-031"),
                             rec("21.05.2019", "K\xfchlschrank Pausenraum", "L-5001", "Passed", "A-2019-044")});
  std::string out = fill(form, src);
  ASSERT_NE(out, "<failed>") << allShown();
  EXPECT_TRUE(shown().empty()) << allShown();
  // The dates are expected one year after the test dates (07.05.2019 becomes 07.05.2020), and
  // umlauts are expected as RTF escapes such as \'e4.
  for (const char* text : {"{\\b Logistik Nord GmbH}", "{\\b A-2019-031}", "{\\f1 L-4711}", "{\\f1 L-5001}",
                           "Stapler-Ladeger\\'e4t", "{\\f1 07.05.2020}", "{\\f1 21.05.2020}", "{\\f1 0,08 Ohm}",
                           "{\\f1 > 300 MOhm}", "Elektro M\\'fcller GmbH"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  // Four blocks; the warning only for the failed appliance.
  size_t blocks = 0;
  // Counts the hidden block markers by restarting the search one character past each hit; four
  // records should give four blocks.
  for (size_t at = out.find("{\\v ##B}"); at != std::string::npos; at = out.find("{\\v ##B}", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 4u);
  size_t warnings = 0;
  for (size_t at = out.find("sperren"); at != std::string::npos; at = out.find("sperren", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u);
  // The warning must directly follow the text Failed, which ties it to the failed appliance.
  EXPECT_NE(out.find("Failed}{\\i : Ger\\'e4t sperren"), std::string::npos);
}

}  // namespace
}  // namespace report
