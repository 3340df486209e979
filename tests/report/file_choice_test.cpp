/*
 * Tests how report files are chosen and checked. The tests cover parsing the dialogs' filter text,
 * mapping a path to a fallback folder, checking and appending extensions, the save and open dialog
 * loops, and the checks on templates and reports. The fixture's headless host hands out queued
 * answers (answer()) in order, as dialog results and as replies to questions, and records every
 * message in shown(). The tests assert on both. FileChoice gives each test a program folder and a
 * data folder under the fixture's directory, and fresh global settings. The last tests run
 * TranRtfFile from template choice through the fill to the settings it stores and the list of
 * files deleted at the end.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/settings.h"
#include "platform/paths.h"
#include "report/file_dialogs.h"
#include "report/form_files.h"
#include "report/report_hooks.h"
#include "app/session.h"
#include "report/support/fill_fixture.h"

namespace report {
namespace {

class FileChoice : public test::FillFixture {
 protected:
  // The program folder is given both to the platform layer and to the settings. The settings
  // object is global, so it is replaced with defaults before the folders are set; otherwise values
  // a test stores, such as lfnRS, would reach the next test.
  void SetUp() override {
    FillFixture::SetUp();
    programDir_ = dir_ + "/prog/";
    dataDir_ = dir_ + "/data/";
    platform::makeDirs(programDir_);
    platform::makeDirs(dataDir_);
    platform::setProgramDirForTesting(programDir_);
    app::settings() = app::Settings{};
    app::settings().programDir = programDir_;
    app::settings().dataPath = dataDir_;
  }
  // Both folders end in '/', so tests append file names directly, as in programDir_ + "Weg_1.frm".
  std::string programDir_, dataDir_;
};

TEST_F(FileChoice, FilterTextAndExtensions) {
  // The filter text is title|pattern pairs closed by '|', so the text here gives two entries.
  // extension() comes from the first pattern of an entry ("0100*.frm" gives "frm"), and "*.*"
  // gives an empty extension.
  auto entries = ParseFilterText("MS-WORD-Formularvorlage 0100|0100*.frm;\xc3\x96VE*.frm|MS-WORD-Protokollvorlage|*.rtf|");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "MS-WORD-Formularvorlage 0100");
  EXPECT_EQ(entries[0].extension(), "frm");
  EXPECT_EQ(entries[1].extension(), "rtf");
  EXPECT_EQ((FilterEntry{"Alle", "*.*"}.extension()), "");
  // The record kind picks the template filter. Kinds 15 and 12 differ in the first entry, and both
  // keep the report entry *.rtf second.
  EXPECT_EQ(TemplateFilterFor(15), "MS-WORD-Formularvorlage Doranex4|DX4*.frm|MS-WORD-Protokollvorlage|*.rtf|");
  EXPECT_EQ(TemplateFilterFor(12), "MS-WORD-Formularvorlage 60950 (VDE 805)|60950*.frm|MS-WORD-Protokollvorlage|*.rtf|");
}

TEST_F(FileChoice, PreparedPathFallsBackToProgramOrDataFolder) {
  // When the folder does not exist, only the file name is kept. '.frm' names move to the program
  // folder and '.ps' to the data folder. The '|' and '?' characters become '_', as the existing
  // folder in the third case shows.
  EXPECT_EQ(PrepareDialogPath("/gibt/es/nicht/Weg|1.frm"), programDir_ + "Weg_1.frm");
  EXPECT_EQ(PrepareDialogPath("/gibt/es/nicht/daten.ps"), dataDir_ + "daten.ps");
  EXPECT_EQ(PrepareDialogPath(dir_ + "/a?b.rtf"), dir_ + "/a_b.rtf");
}

TEST_F(FileChoice, ExtensionCheckModes) {
  struct Case {
    std::string path;
    int mode;
    std::vector<std::string> answers;
    int result;
    std::string pathAfter;
    std::string message;
  } cases[] = {
      {"bericht.doc", kCheckRefuse, {}, -1, "bericht.doc", "Nicht kompatible Dateierweiterung (.doc) für RTF-Datei."},
      {"bericht", kCheckRefuse, {}, 1, "bericht.RTF", ""},
      {"bericht.json", kCheckRefuse, {}, 1, "bericht.json.RTF", ""},
      {"bericht.rtf", kCheckRefuse, {}, 1, "bericht.rtf", ""},
      {"bericht.doc", kCheckAsk, {}, 1, "bericht.doc", ""},  // no entry matches: 1
  };
  // Refuse mode returns -1 with a message for '.doc'. It appends ".RTF" to a name without an
  // extension and to "bericht.json", keeps ".rtf" and returns 1. Ask mode with the report filter
  // returns 1 silently.
  for (const auto& c : cases) {
    std::string path = c.path;
    size_t before = shown().size();
    // The path is passed by reference because the check may append the extension to it.
    EXPECT_EQ(ExtensionCheck(kReportFilter, path, 1, c.mode), c.result) << c.path;
    EXPECT_EQ(path, c.pathAfter);
    // An empty expected message means no message at all, so the count must not grow.
    if (c.message.empty()) EXPECT_EQ(shown().size(), before) << c.path;
    else EXPECT_EQ(shown().back(), c.message);
  }
  std::string forms = TemplateFilterFor(3);
  std::string path = "x.rtf";
  answer("no");
  // "x.rtf" matches the second forms entry while index 1 is selected. Ask mode names the selected
  // entry's extension in upper case. "no" gives -1, and "yes" returns 2, the index of the entry
  // that matches.
  EXPECT_EQ(ExtensionCheck(forms, path, 1, kCheckAsk), -1);
  EXPECT_EQ(shown().back(), "Dateityp stimmt nicht mit selektiertem überein '.FRM'.\nWeiter?");
  answer("yes");
  EXPECT_EQ(ExtensionCheck(forms, path, 1, kCheckAsk), 2);
  std::string data = "KALO 0100S QSM|*.pp|KALO C/0100S QSM-T, M|*.pt|DORANEX/MIRALEX|*.ps|LX5/NANOVEX|*.pm|KALO 204|*.p2|";
  path = "messung.pt";
  answer("yes");
  // In data-file mode the question names the title of selected entry 3 instead of an extension.
  // "yes" returns 2, the entry that '.pt' matches.
  EXPECT_EQ(ExtensionCheck(data, path, 3, kCheckAskDataFile), 2);
  EXPECT_EQ(shown().back(), "Nicht kompatible Dateierweiterung (.pt) für DORANEX/MIRALEX.\nWeiter?");
}

TEST_F(FileChoice, SaveDialogAsksAgainAndAppendsTheExtension) {
  // The two answers are the names the dialog returns in turn. The '.doc' name is refused with one
  // message and the dialog opens again, and the bare name gets ".RTF".
  answer(dir_ + "/bericht.doc");
  answer(dir_ + "/bericht");
  std::string path;
  int index = 1;
  ASSERT_TRUE(SaveFileDialog(path, kReportFilter, true, &index, kCheckRefuse));
  EXPECT_EQ(path, dir_ + "/bericht.RTF");
  EXPECT_EQ(index, 1);
  ASSERT_EQ(shown().size(), 1u);
  // Cancel leaves an empty path.
  path = "x";
  EXPECT_FALSE(SaveFileDialog(path, kReportFilter, true, &index, kCheckRefuse));
  EXPECT_EQ(path, "");
}

// The desktop's dialog: the program asks before replacing a report, about the name the extension
// check gives, on every Host (the dialog's own question would be about the name as typed).
struct DesktopDialogHost : ui::HeadlessHost {
  using HeadlessHost::HeadlessHost;
  // Reporting interactive() as true makes SaveFileDialog behave as on a desktop.
  bool interactive() const override { return true; }
  std::optional<ui::FileDialogResult> saveFile(const ui::FileDialogRequest& request) override {
    // This records whether the program asked the dialog itself to confirm replacing a file. The
    // test expects it never does.
    if (request.confirmOverwrite) dialogAsked = true;
    return HeadlessHost::saveFile(request);
  }
  bool dialogAsked = false;
};

TEST_F(FileChoice, ReplacingAReportIsAskedAboutTheNameWithItsExtension) {
  test::writeAll(dir_ + "/bericht.RTF", "{\\rtf1 earlier}");
  std::ostringstream log;
  // The answers are used in order: the first file name, then "no" to the replace question about
  // bericht.RTF, then the second file name. The log is printed if the message count check fails.
  DesktopDialogHost desktop({dir_ + "/bericht", "no", dir_ + "/neu"}, &log);
  ui::setHost(&desktop);
  std::string path;
  int index = 1;
  bool chosen = SaveFileDialog(path, kReportFilter, true, &index, kCheckRefuse);
  // The fixture's host is put back before any ASSERT can return, so the local host is not left
  // installed after it is destroyed.
  ui::setHost(host_.get());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(path, dir_ + "/neu.RTF");
  EXPECT_FALSE(desktop.dialogAsked);
  ASSERT_EQ(desktop.shown().size(), 1u) << log.str();
  EXPECT_NE(desktop.shown()[0].find(dir_ + "/bericht.RTF"), std::string::npos) << desktop.shown()[0];
}

TEST_F(FileChoice, OpenDialogInsistsOnAReadableFile) {
  test::writeAll(dir_ + "/da.frm", "{\\rtf1 }");
  // The missing file brings one message and a new dialog; only the readable file ends the loop.
  answer(dir_ + "/fehlt.frm");
  answer(dir_ + "/da.frm");
  std::string path;
  int index = 1;
  ASSERT_TRUE(OpenFileDialog(path, TemplateFilterFor(3), &index));
  EXPECT_EQ(path, dir_ + "/da.frm");
  EXPECT_EQ(shown().front(), "Die Datei '" + dir_ + "/fehlt.frm' kann nicht geöffnet werden.");
}

TEST_F(FileChoice, TemplateAndReportChecks) {
  test::writeAll(dir_ + "/gut.frm", "{\\rtf1 x}");
  test::writeAll(dir_ + "/alt.frm", "{\\VMfill x}");
  test::writeAll(dir_ + "/text.frm", "Hallo");
  // Content that opens with "{\rtf1" or "{\VMfill" passes as a template. Plain text is refused
  // with a message.
  EXPECT_TRUE(CheckTemplateFile(dir_ + "/gut.frm"));
  EXPECT_TRUE(CheckTemplateFile(dir_ + "/alt.frm"));
  EXPECT_FALSE(CheckTemplateFile(dir_ + "/text.frm"));
  EXPECT_EQ(shown().back(), "Keine Formulardatei: '" + dir_ + "/text.frm'.");
  // A report name equal to the template except for case is refused, and so is one in a missing
  // folder. An existing report is accepted and left untouched, and a new one is accepted without
  // being created.
  EXPECT_FALSE(CheckReportFile(dir_ + "/GUT.FRM", dir_ + "/gut.frm"));
  EXPECT_FALSE(CheckReportFile(dir_ + "/kein/ordner/x.rtf", dir_ + "/gut.frm"));
  test::writeAll(dir_ + "/vorhanden.rtf", "behalten");
  EXPECT_TRUE(CheckReportFile(dir_ + "/vorhanden.rtf", dir_ + "/gut.frm"));
  EXPECT_EQ(test::readAll(dir_ + "/vorhanden.rtf"), "behalten");
  EXPECT_FALSE(platform::fileExists(dir_ + "/neu.rtf"));
  EXPECT_TRUE(CheckReportFile(dir_ + "/neu.rtf", dir_ + "/gut.frm"));
  EXPECT_FALSE(platform::fileExists(dir_ + "/neu.rtf"));
}

TEST_F(FileChoice, DefaultReportName) {
  std::tm t{};
  t.tm_year = 2005 - 1900, t.tm_mon = 0, t.tm_mday = 31, t.tm_hour = 8, t.tm_min = 5, t.tm_sec = 9;
  // The name is the folder, then the time fields joined by '_', each two digits, then ".rtf".
  // tm_mon 0 gives "01" and tm_min 5 gives "05".
  EXPECT_EQ(DefaultReportName("/home/u/Berichte/", t), "/home/u/Berichte/2005_01_31_08_05_09.rtf");
}

TEST_F(FileChoice, MenuCommandAsksForTemplateThenReport) {
  std::string form = programDir_ + "0701test.frm";
  test::writeAll(form, "{\\rtf1 ##V701 {\\v #@(27,20+)}XX}");
  test::writeAll(programDir_ + "kaputt.frm", "kein rtf");
  app::settings().lfnRS = "/alt/0701test.frm";
  app::settings().lfnTRS = 3;
  app::settings().lfnRD[0] = dataDir_;
  // The template check refuses kaputt.frm, so it adds the one message counted below.
  answer(programDir_ + "kaputt.frm");  // refused, the dialog comes again
  answer(form);
  answer(dataDir_ + "bericht");        // gets ".RTF"
  MemoryRecordSource src = test::devices({"A-1"});
  TranRtfOptions options;
  ASSERT_TRUE(TranRtfFile(src, options)) << allShown();
  EXPECT_EQ(options.templatePath, form);
  EXPECT_EQ(options.reportPath, dataDir_ + "bericht.RTF");
  EXPECT_EQ(test::flat(test::readAll(options.reportPath)), "{\\rtf1 ##V701 {\\v #@(27,20+)}A-1}");
  // Afterwards lfnRS holds the chosen template, lfnTRS keeps the filter index 3, and lfnRD[1]
  // holds the report.
  EXPECT_EQ(app::settings().lfnRS, form);
  EXPECT_EQ(app::settings().lfnTRS, 3);
  EXPECT_EQ(app::settings().lfnRD[1], dataDir_ + "bericht.RTF");
  EXPECT_EQ(shown().size(), 1u) << allShown();
  EXPECT_NE(hostLog_.str().find("SaveFile"), std::string::npos);
}

TEST_F(FileChoice, BatchAndGuidedTestChecksAndDeleteList) {
  std::string form = dir_ + "/lx5.frm";
  test::writeAll(form, "{\\rtf1 ##VLX5 {\\v #@(27,20+)}XX}");
  MemoryRecordSource src(8, {{{27, "P1"}}});
  TranRtfOptions options;
  // With chooseFiles off, the given paths are used and no dialog opens. luxatorMode adds the
  // report to the list of files deleted at the end.
  options.chooseFiles = false;
  options.templatePath = form;
  options.reportPath = dir_ + "/lx5.rtf";
  options.luxatorMode = true;
  size_t before = FilesDeletedAtEndCount();
  ASSERT_TRUE(TranRtfFile(src, options));
  EXPECT_EQ(FilesDeletedAtEndCount(), before + 1);
  InstallReportHooks();
  // Running the installed hook deletes the listed report and empties the list.
  app::session().hooks.deleteFormEngineTempFiles();  // as the program does when it ends
  EXPECT_FALSE(platform::fileExists(dir_ + "/lx5.rtf"));
  EXPECT_EQ(FilesDeletedAtEndCount(), 0u);

  // A failed fill takes the report off the list again.
  test::writeAll(form, "{\\rtf1 {\\v #@(27,20+)}XX}");
  EXPECT_FALSE(TranRtfFile(src, options));
  EXPECT_EQ(FilesDeletedAtEndCount(), 0u);
  // The report may not be the template.
  options.reportPath = form;
  options.luxatorMode = false;
  EXPECT_FALSE(TranRtfFile(src, options));
  EXPECT_NE(shown().back().find("kann nicht geschrieben werden"), std::string::npos);
}

}  // namespace
}  // namespace report

namespace report {
namespace {

class CountingValueTest : public ValueTestHook {
 public:
  // It counts each call and returns true, so the fill goes on.
  bool testRecord(RecordSource&, int) override { return ++calls, true; }
  int calls = 0;
};

TEST_F(FileChoice, InstalledValueTestRunsForTemplatesThatAskForIt) {
  std::string form = dir_ + "/vt.frm";
  // ##VT1 in the template asks for the value test, and the hook runs once per record, so twice for
  // two devices.
  test::writeAll(form, "{\\rtf1 ##V701 ##VT1{\\v ##B}{\\v #@(27,20+)}XX{\\v ##C}}");
  CountingValueTest hook;
  SetValueTestHook(&hook);
  auto src = test::devices({"A", "B"});
  TranRtfOptions options;
  options.chooseFiles = false;
  options.templatePath = form;
  options.reportPath = dir_ + "/vt.rtf";
  EXPECT_TRUE(TranRtfFile(src, options));
  EXPECT_EQ(hook.calls, 2);
  // The hook is a local object, so it is uninstalled before it goes out of scope.
  SetValueTestHook(nullptr);
}

}  // namespace
}  // namespace report
