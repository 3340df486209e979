// The engine over the real data model: the demo data files filled into the shipped form as a batch
// job does it.
#include <unistd.h>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "platform/paths.h"
#include "report/batch_fill.h"
#include "report/data_record_source.h"
#include "report/support/fill_fixture.h"

namespace report {
namespace {

class DataSource : public test::FillFixture {
 protected:
  void SetUp() override {
    FillFixture::SetUp();
    // Settings and start options are global; resetting them keeps values left by earlier tests out
    // of the fill.
    app::settings() = app::Settings{};
    app::settings().programDir = dir_ + "/";
    app::settings().dataPath = dir_ + "/";
    platform::setProgramDirForTesting(dir_ + "/");
    app::session().options = app::StartOptions{};
    ASSERT_EQ(chdir(dir_.c_str()), 0);  // record edit files live in the current directory
    // The form and demo data are read in place from the source tree; FillCommandOfABatchJob copies
    // the form before it overwrites it.
    form_ = std::string(TNV_SOURCE_DIR) + "/templates/LX5_Geraeteliste.frm";
    data_ = std::string(TNV_SOURCE_DIR) + "/demodata/Luxator_Lager.pm";
  }
  void TearDown() override {
    // The data file loaded by RunBatchFill stays in the model; clearing it keeps the next test
    // from seeing those records.
    data::model().clear();
    app::session().options = app::StartOptions{};
    FillFixture::TearDown();
  }
  std::string form_, data_;
};

TEST_F(DataSource, BatchFillOfTheDemoFile) {
  std::string report = dir_ + "/LX5_GERAETELISTE.RTF";
  ASSERT_TRUE(RunBatchFill(data_, form_, report, true)) << allShown();
  EXPECT_TRUE(shown().empty()) << allShown();
  std::string out = test::flat(test::readAll(report));
  for (const char* text : {"{\\f1 L-4711}", "{\\f1 L-5001}", "{\\b Logistik Nord GmbH}", "{\\f1 07.05.2020}",
                           "K\\'fchlschrank Pausenraum"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  size_t warnings = 0;
  // Counts each occurrence of sperren; the demo data must yield exactly one.
  for (size_t at = out.find("sperren"); at != std::string::npos; at = out.find("sperren", at + 1)) ++warnings;
  EXPECT_EQ(warnings, 1u);
}

TEST_F(DataSource, AdapterReadsTheModel) {
  app::session().options.batchDataFile = data_;
  app::session().options.plainFill = true;
  ASSERT_TRUE(RunBatchFill(data_, form_, dir_ + "/x.rtf", true));
  // The adapter reads the records that RunBatchFill loaded into the model, four of them.
  DataRecordSource src;
  EXPECT_EQ(src.recordCount(), 4);
  EXPECT_EQ(src.fileDataKind(), 8);
  EXPECT_EQ(src.getField(3, 27, 250), "L-4713");
  // Reading record 3 made it current, and currentRecord reports it as 2.
  EXPECT_EQ(src.currentRecord(), 2);
  EXPECT_EQ(src.field(159), "Failed");
  src.setField(500, "Vorgabe");
  // Record 2 is kept with its edit, and parsing record 0 drops the edit. Restoring then brings
  // record 2 back as the current record, with its edit.
  src.keepEditedRecord(2);
  src.parseRecord(0);
  EXPECT_EQ(src.field(500), "");
  EXPECT_TRUE(src.restoreEditedRecord(2));
  EXPECT_EQ(src.currentRecord(), 2);
  EXPECT_EQ(src.field(500), "Vorgabe");
  src.forgetEditedRecords();
  EXPECT_FALSE(src.restoreEditedRecord(2));
  NumberReading n = src.readNumber("12,5 mA");
  // 12,5 uses a comma as decimal sign and carries the prefix m: 12.5 × 10^-3 = 0.0125, one prefix
  // step down, one decimal.
  EXPECT_DOUBLE_EQ(n.value, 0.0125);
  EXPECT_EQ(n.exponentStep, -1);
  EXPECT_EQ(n.decimals, 1);
  // The letter A counts as 65 × 1,000,000, and the digits 12 are added to that.
  EXPECT_DOUBLE_EQ(src.sortKey("A12"), 65000012.0);
  // With direction -1, field 27 sorts downwards, so L-5001 becomes record 1.
  src.sortRecords({{27, -1}});
  EXPECT_EQ(src.getField(1, 27, 250), "L-5001");
}

TEST_F(DataSource, BatchFillOfAMissingDataFileFails) {
  EXPECT_FALSE(RunBatchFill(dir_ + "/fehlt.pm", form_, dir_ + "/x.rtf", true));
  EXPECT_FALSE(shown().empty());
  EXPECT_FALSE(platform::fileExists(dir_ + "/x.rtf"));
}

}  // namespace
}  // namespace report

#include "app/commands.h"
#include "report/report_hooks.h"

namespace report {
namespace {

TEST_F(DataSource, FillCommandOfABatchJob) {
  std::string form = dir_ + "/LX5_Geraeteliste.frm";
  test::writeAll(form, test::readAll(form_));
  app::StartOptions& o = app::session().options;
  o.job = app::Job::FormFill;
  o.batchDataFile = data_;
  o.formPath = form;
  o.reportPath = dir_ + "/LX5_GERAETELISTE.RTF";
  o.plainFill = true;
  o.printMode = 1;
  o.target = dir_ + "/kopie.rtf";
  app::session().batchResultFailed = false;
  ASSERT_TRUE(RunBatchFill(data_, form, o.reportPath, true));  // loads the data file as command 1201 does
  RegisterReportCommands();
  // FillFormCommand takes the form, report, print mode and target from the start options set
  // above; the target must end up as an exact copy of the report.
  FillFormCommand();
  EXPECT_FALSE(app::session().batchResultFailed) << allShown();
  EXPECT_EQ(test::readAll(o.target), test::readAll(o.reportPath));

  // A template fault: no report, and the result file must not say OK.
  test::writeAll(form, "{\\rtf1 ##VLX5{\\v ##B}{\\v #@(27,5)}x{\\v ##C}}");
  // The broken template makes the same command set the shared failure flag, which the test then
  // clears for later tests.
  FillFormCommand();
  EXPECT_TRUE(app::session().batchResultFailed);
  app::session().batchResultFailed = false;
}

}  // namespace
}  // namespace report
