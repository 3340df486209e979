/*
 * Tests the batch fill and what happens to its report afterwards. RunBatchFill fills the fixture's
 * form template with records and writes a report file. HandOnBatchReport then copies, prints or
 * leaves that report, depending on a print mode and a target. Errors are checked in two ways:
 * through the messages that shown() collects, and through the session's batchResultFailed flag.
 * That flag is shared state, so the tests clear it before each call they check and again
 * afterwards.
 */
#include "report/batch_fill.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/session.h"

#include "platform/paths.h"
#include "report/support/fill_fixture.h"

namespace report {
namespace {

class BatchFill : public test::FillFixture {
 protected:
  void SetUp() override {
    FillFixture::SetUp();
    // The program directory is the empty test directory, so the office helper library cannot be
    // found there; the print test at the end relies on that.
    platform::setProgramDirForTesting(dir_ + "/");  // no office helper library here
    test::writeAll(templatePath(), "{\\rtf1 ##V701 {\\v #@(27,20+)}XX}");
  }
};

TEST_F(BatchFill, FillsWithoutAnyDialog) {
  auto src = test::devices({"A-1"});
  ASSERT_TRUE(RunBatchFill(src, templatePath(), reportPath(), true));
  // Only the visible XX run changes, to the device id A-1 from field 27; the marker and the hidden
  // field code stay in the report.
  EXPECT_EQ(test::flat(test::readAll(reportPath())), "{\\rtf1 ##V701 {\\v #@(27,20+)}A-1}");
  EXPECT_EQ(hostLog_.str().find("File"), std::string::npos) << hostLog_.str();
}

TEST_F(BatchFill, RefusesATemplateThatIsNoForm) {
  test::writeAll(templatePath(), "PK\x03\x04 kein rtf");
  auto src = test::devices({"A-1"});
  EXPECT_FALSE(RunBatchFill(src, templatePath(), reportPath(), false));
  EXPECT_EQ(shown().back(), "Keine Formulardatei: '" + templatePath() + "'.");
  EXPECT_FALSE(platform::fileExists(reportPath()));
}

TEST_F(BatchFill, CopiesTheReportToAnRtfTarget) {
  test::writeAll(reportPath(), "{\\rtf1 Bericht}");
  EXPECT_TRUE(HandOnBatchReport(reportPath(), kPrint, dir_ + "/Ziel.RTF"));
  EXPECT_EQ(test::readAll(dir_ + "/Ziel.RTF"), "{\\rtf1 Bericht}");
  // A target equal to the report path needs no copy; shown() stays empty across all three calls.
  EXPECT_TRUE(HandOnBatchReport(reportPath(), kPrint, reportPath()));  // the report itself: nothing to do
  EXPECT_TRUE(shown().empty());
  // A target whose name differs from the report's only in case is another file: an earlier one
  // there gets the new report.
  const std::string report = reportPath(), sameButCase = report.substr(0, report.size() - 3) + "RTF";
  ASSERT_NE(sameButCase, report);
  test::writeAll(sameButCase, "{\\rtf1 earlier}");
  EXPECT_TRUE(HandOnBatchReport(report, kPrint, sameButCase));
  EXPECT_EQ(test::readAll(sameButCase), "{\\rtf1 Bericht}");
  EXPECT_EQ(test::readAll(report), "{\\rtf1 Bericht}");

  std::string locked = dir_ + "/gesperrt";
  platform::makeDirs(locked);
  chmod(locked.c_str(), 0500);
  bool writable = access(locked.c_str(), W_OK) == 0;  // root writes anyway
  if (!writable) {
    EXPECT_FALSE(HandOnBatchReport(reportPath(), kPrint, locked + "/x.rtf"));
    EXPECT_NE(shown().back().find("kann nicht geschrieben werden"), std::string::npos);
  }
  app::session().batchResultFailed = false;
  // The parent directory fehlt does not exist, so the copy fails and the job is marked as failed.
  EXPECT_FALSE(HandOnBatchReport(reportPath(), kPrint, dir_ + "/fehlt/x.rtf"));
  EXPECT_TRUE(app::session().batchResultFailed);
  app::session().batchResultFailed = false;
  chmod(locked.c_str(), 0700);
}

TEST_F(BatchFill, WordPrintWithoutTheOfficeLibraryFails) {
  test::writeAll(reportPath(), "{\\rtf1 Bericht}");
  app::session().batchResultFailed = false;
  EXPECT_FALSE(HandOnBatchReport(reportPath(), kPrintMode2, ""));
  EXPECT_EQ(shown().back(), "Die Datei 'tarnovxls.dll' kann nicht geöffnet werden.");
  EXPECT_TRUE(app::session().batchResultFailed);
  app::session().batchResultFailed = false;
  // A printer name instead of an RTF path also needs the library, so this fails here too.
  EXPECT_FALSE(HandOnBatchReport(reportPath(), kPrint, "Drucker 1"));
  EXPECT_TRUE(platform::fileExists(reportPath()));  // nothing was printed, nothing deleted
  EXPECT_TRUE(HandOnBatchReport(reportPath(), kNoPrint, ""));
}

}  // namespace
}  // namespace report
