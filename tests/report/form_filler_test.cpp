/*
 * Tests FillReport through the fixture's fill(). fill() writes a template, fills it from a
 * MemoryRecordSource and returns the report without the CR LF that raw_ keeps, or "<failed>" when
 * the fill fails. Templates are RTF whose hidden {\v ...} groups carry codes. These include the
 * ##V kind marker, the ##B...##C repeat block, field codes #@(field,width) with '+' to move to the
 * next record, ##P##S page breaks, ##K/##I/##J sort blocks, ##E/##F conditions, the ##R update
 * count, ##D date formats and the #@=, #@!, #@+, #@<, #@> record counter codes. A field code is
 * followed by a value run that the value replaces. Messages collect in shown(), and the tests
 * check both text and count.
 */
#include "report/form_filler.h"

#include "app/dumplog.h"

#include "report/support/fill_fixture.h"

namespace report {
namespace {

using test::devices;
using test::FillFixture;

// A form for kind 3 records: one device per pass of the repeat block.
const std::string kRepeat =
    "{\\rtf1 ##V701{\\v ##B}Geraet {\\v #@(27,20+)}XXXX\\par {\\v ##C}}";

class FormFill : public FillFixture {};

// Field 27 of the current record replaces the whole run after the code, whatever the run's length.
// The closing @# group is copied unchanged.
TEST_F(FormFill, PlainFieldCodeReplacesTheValueRun) {
  auto src = devices({"A-0815"});
  EXPECT_EQ(fill("{\\rtf1 ##V701 Id: {\\v #@(27,20+)}XXXXXXXX{\\v @#} Ende}", src),
            "{\\rtf1 ##V701 Id: {\\v #@(27,20+)}A-0815{\\v @#} Ende}");
  EXPECT_TRUE(shown().empty()) << allShown();
}

TEST_F(FormFill, RepeatBlockMakesOnePassPerRecord) {
  // Each pass copies the block from ##B to ##C, and the '+' moves to the next record. After the
  // third record no pass follows, and ##C is written once.
  auto src = devices({"A1", "A2", "A3"});
  std::string pass = "{\\v ##B}Geraet {\\v #@(27,20+)}";
  EXPECT_EQ(fill(kRepeat, src), "{\\rtf1 ##V701" + pass + "A1\\par " + pass + "A2\\par " + pass +
                                    "A3\\par {\\v ##C}}");
  EXPECT_TRUE(shown().empty()) << allShown();
  // A group close is always followed by CR LF.
  for (size_t at = raw_.find('}'); at != std::string::npos; at = raw_.find('}', at + 1))
    EXPECT_EQ(raw_.substr(at + 1, 2), "\r\n") << at;
}

TEST_F(FormFill, EmptyBlockStartIsWrittenAsBlockStart) {
  auto src = devices({"A1", "A2"});
  // A lower-case ##b is written as ##B in every pass.
  std::string out = fill("{\\rtf1 ##V701{\\v ##b}{\\v #@(27,20+)}XXXX{\\v ##C}}", src);
  EXPECT_EQ(out, "{\\rtf1 ##V701{\\v ##B}{\\v #@(27,20+)}A1{\\v ##B}{\\v #@(27,20+)}A2{\\v ##C}}");
}

TEST_F(FormFill, PageBreakAfterEveryDeviceButTheLast) {
  auto src = devices({"A1", "A2", "A3"});
  // Between passes ##P##S becomes ##P, \page and ##S in separate groups. After the last pass it
  // stays as written, so the report gets no trailing page.
  std::string out = fill("{\\rtf1 ##V701{\\v ##B}{\\v #@(27,20+)}XXXX{\\v ##P##S}{\\v ##C}}", src);
  std::string pass = "{\\v ##B}{\\v #@(27,20+)}";
  std::string brk = "{\\v ##P}\\page {\\v ##S}";
  EXPECT_EQ(out, "{\\rtf1 ##V701" + pass + "A1" + brk + pass + "A2" + brk + pass + "A3{\\v ##P##S}{\\v ##C}}");
}

TEST_F(FormFill, RepeatBlockWithoutAdvanceIsFault7) {
  auto src = devices({"A1", "A2"});
  // Without '+' no pass gets past its record, so the fill stops with fault 7 and leaves no report
  // file.
  EXPECT_EQ(fill("{\\rtf1 ##V701{\\v ##B}{\\v #@(27,20)}XXXX{\\v ##C}}", src), "<failed>");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("Kein Inkrementierzeichen '+' im ##B-Block"), std::string::npos) << shown()[0];
  EXPECT_FALSE(platform::fileExists(reportPath()));
}

TEST_F(FormFill, FixedFormTooSmallWarnsAndKeepsTheReport) {
  auto src = devices({"A1", "A2", "A3", "A4", "A5"});
  // The form has two fields and there are five records. The first two fill the fields, and the
  // message counts the 3 left out.
  std::string out = fill("{\\rtf1 ##V701 {\\v #@(27,20+)}XX\\par {\\v #@(27,20+)}XX}", src);
  EXPECT_EQ(out, "{\\rtf1 ##V701 {\\v #@(27,20+)}A1\\par {\\v #@(27,20+)}A2}");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Die Datei '" + templatePath() + "' ist zu klein für  3 ausgewählte Geräte/Kreise.");
}

TEST_F(FormFill, FieldBeyondTheLastRecordBecomesOneSpace) {
  auto src = devices({"A1", "A2", "A3"});
  std::string row = "{\\v #@(27,20+)}XX\\par ";
  // Four rows and three records: a field after the last record is written as one space.
  std::string out = fill("{\\rtf1 ##V701 " + row + row + row + row + "}", src);
  EXPECT_EQ(out, "{\\rtf1 ##V701 {\\v #@(27,20+)}A1\\par {\\v #@(27,20+)}A2\\par {\\v #@(27,20+)}A3\\par {\\v "
                 "#@(27,20+)} \\par }");
  EXPECT_TRUE(shown().empty()) << allShown();
}

TEST_F(FormFill, ValuesAreEscaped) {
  auto src = devices({"M\xfcller {1}"});
  // The byte above ASCII becomes an RTF hex escape, and the braces get backslashes.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@(27,20)}XX}", src), "{\\rtf1 ##V701 {\\v #@(27,20)}M\\'fcller \\{1\\}}");
}

TEST_F(FormFill, UnreadableCodesAndCompanyHeader) {
  auto src = devices({"A1"});
  // Width 300 and the code (0,5) give "####". Fields 0 and 1 with no width come from the fixture's
  // header, not the record.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@(27,300)}XX{\\v #@(0)}YY{\\v #@(0,5)}ZZ{\\v #@(1)}WW}", src),
            "{\\rtf1 ##V701 {\\v #@(27,300)}####{\\v #@(0)}Elektro M\\'fcller GmbH{\\v #@(0,5)}####{\\v "
            "#@(1)}Hauptstr. 1}");
}

TEST_F(FormFill, KindMarkersDecideWhichDataFitsTheForm) {
  struct Case {
    const char* marker;
    int kind;
    bool accepted;
  } cases[] = {{"##V7012", 3, true}, {"##V7012", 5, true}, {"##V701", 5, false}, {"##V601", 12, true},
               {"##V601", 7, true},  {"##V100", 1, false}, {"", 3, false}};
  // ##V7012 accepts kinds 3 and 5, while ##V701 accepts 3 but not 5. ##V601 accepts 12 and 7,
  // ##V100 refuses kind 1, and a template without a marker is refused. The last refusal, with no
  // marker and kind 3, names the data kind in its message.
  for (const auto& c : cases) {
    MemoryRecordSource src(c.kind, {{{27, "X"}}});
    std::string out = fill(std::string("{\\rtf1 ") + c.marker + " {\\v #@(27,20)}XX}", src);
    EXPECT_EQ(out != "<failed>", c.accepted) << c.marker << " " << c.kind;
  }
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back(), "Nicht kompatible Datei '" + templatePath() + "' für  DORANEX/MIRALEX 0701S Daten.");
}

TEST_F(FormFill, FormulaAndDateCodes) {
  MemoryRecordSource src(3, {{{27, "A"}, {3, "1.5"}}});
  std::string out = fill(
      "{\\rtf1 ##V701 {\\v #@(27,5)}X\\tab {\\v #@(=2^3^2,0)}XXXX\\tab {\\v #@(=10k/4,0)}XXX\\tab {\\v "
      "#@(=F3*2,-2)}XXXXXXXX\\tab {\\v ##D(dd.mm.yyyy)}{\\v #@(D2005.01.31,1)}XXXXXXXXXX}",
      src);
  // Number results are right-aligned over the run they replace: 64 over XXXX gives two spaces, and
  // 3 over eight X gives seven. 2^3^2 is 64, so it is evaluated as (2^3)^2. The unreadable
  // "=10k/4" fills its run with '#'. F3*2 with field 3 at 1.5 gives 3. The date code takes the
  // format of the earlier ##D group.
  EXPECT_EQ(out,
            "{\\rtf1 ##V701 {\\v #@(27,5)}A\\tab {\\v #@(=2^3^2,0)}  64\\tab {\\v #@(=10k/4,0)}###\\tab {\\v "
            "#@(=F3*2,-2)}       3\\tab {\\v ##D(dd.mm.yyyy)}{\\v #@(D2005.01.31,1)}28.02.2005}");
}

TEST_F(FormFill, DateFormatFaults) {
  auto src = devices({"A"});
  // An empty format and an unclosed one both fail. The second message carries code E133.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##D()}x}", src), "<failed>");
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##D(dd.mm.yyyy}x}", src), "<failed>");
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_NE(shown()[1].find("\nE133"), std::string::npos) << shown()[1];
}

TEST_F(FormFill, DeferredFormulaTotalsTheReport) {
  MemoryRecordSource src(3, {{{12, "1.5"}}, {{12, "2"}}, {{12, "3.25"}}});
  std::string out = fill(
      "{\\rtf1 ##V701{\\v ##B}{\\v #@(12,10+)}XX{\\v ##C}Summe {\\v #@(<F12,1)}XXXXXX}", src);
  EXPECT_NE(out.find("Summe {\\v #@(<F12,1)}   6.8}"), std::string::npos) << out;
}

TEST_F(FormFill, SortBlocksAreOrderedByTheirKeys) {
  auto src = MemoryRecordSource(3, {{{5, "10"}}, {{5, "2"}}, {{5, "7"}}});
  std::string block = "{\\v ##I}Wert {\\v #@(5,5+)}XX{\\v ##J}";
  // ##K(A5) orders the ##I...##J blocks by field 5 as numbers: 10, 2, 7 become 2, 7, 10, which
  // text order would not give. The sort pass's form.$$$ file is gone afterwards.
  std::string out = fill("{\\rtf1 ##V701 {\\v ##K(A5)}" + block + block + block + " Ende}", src);
  std::string b = "{\\v ##I}Wert {\\v #@(5,5+)}";
  EXPECT_EQ(out, "{\\rtf1 ##V701 {\\v ##K(A5)}" + b + "2{\\v ##J}" + b + "7{\\v ##J}" + b + "10{\\v ##J} Ende}");
  EXPECT_TRUE(shown().empty()) << allShown();
  EXPECT_FALSE(platform::fileExists(dir_ + "/form.$$$"));
}

TEST_F(FormFill, SortFieldFaults) {
  auto src = devices({"A"});
  struct Case {
    std::string templ;
    const char* text;
  } cases[] = {
      {"{\\rtf1 ##V701 {\\v ##K(A3,D3)}}", "Unzulässige Anzahl von Sortierfeldern"},
      {"{\\rtf1 ##V701 {\\v ##K(A3,D4,A5,A6,A7,A8,A9,A10,A11,A12,A13)}}", "Unzulässige Anzahl von Sortierfeldern"},
      {"{\\rtf1 ##V701 {\\v ##K(A3)}{\\v ##K(A4)}}", "Sortierfelddefinition wurde wiederholt"},
      {"{\\rtf1 ##V701 {\\v ##K(A3)}}", "Sortierblock nicht geschlossen"},
      {"{\\rtf1 ##V701 {\\v ##I}x}", "Unzulässiges Sortieranfangszeichen"},
      {"{\\rtf1 ##V701 {\\v ##J}x}", "Unzulässiges Sortierblock-Endezeichen"},
      {"{\\rtf1 ##V701 {\\v ##K(A3)}{\\v ##I}{\\v #@(27,5)}x{\\v ##J}}", "Sortierfelder befinden sich nicht"},
      {"{\\rtf1 ##V701 {\\v ##K(A27)}{\\v ##I}{\\v ##P##S}{\\v ##J}}", "Seitenumbruch innerhalb"},
  };
  // Each faulty template must fail with exactly one new message that contains the expected text.
  for (const auto& c : cases) {
    size_t before = shown().size();
    EXPECT_EQ(fill(c.templ, src), "<failed>") << c.templ;
    ASSERT_EQ(shown().size(), before + 1) << c.templ;
    EXPECT_NE(shown().back().find(c.text), std::string::npos) << shown().back();
  }
}

TEST_F(FormFill, ConditionBlocks) {
  const std::string form =
      "{\\rtf1 ##V701 vorher{\\v ##E(12\"ja\",-13)}{\\v #@(12,5)}XX{\\v #@(13,5)}YY{\\v ##F}nachher}";
  struct Case {
    std::string f12, f13;
    bool kept;
  } cases[] = {{"ja", "x", true}, {"nein", "x", false}, {"nein", "", true}, {"", "", true}};
  for (const auto& c : cases) {
    MemoryRecordSource src(3, {{{12, c.f12}, {13, c.f13}}});
    std::string out = fill(form, src);
    std::string block = "{\\v ##E(12\"ja\",-13)}{\\v #@(12,5)}" + (c.f12.empty() ? " " : c.f12) + "{\\v #@(13,5)}" +
                        (c.f13.empty() ? " " : c.f13);
    EXPECT_EQ(out, "{\\rtf1 ##V701 vorher" + (c.kept ? block : "") + "{\\v ##F}nachher}") << c.f12 << "/" << c.f13;
  }
  MemoryRecordSource src(3, {{{12, "ja"}}});
  // 12! is not met by the value "ja", so the block is cut. An ##E without a condition keeps the
  // block and itself.
  EXPECT_EQ(fill("{\\rtf1 ##V701 a{\\v ##E(12!)}{\\v #@(12,5)}XX{\\v ##F}b}", src), "{\\rtf1 ##V701 a{\\v ##F}b}");
  EXPECT_EQ(fill("{\\rtf1 ##V701 a{\\v ##E}{\\v #@(12,5)}XX{\\v ##F}b}", src),
            "{\\rtf1 ##V701 a{\\v ##E}{\\v #@(12,5)}ja{\\v ##F}b}");
}

// The dump log shows each value a condition with a text compares, as it was filled.
TEST_F(FormFill, ConditionLogShowsTheValueCompared) {
  const std::string logPath = dir_ + "/tnvdump.txt";
  app::dumpLog().setPath(logPath);
  app::dumpLog().setEnabled(true);
  ASSERT_TRUE(app::dumpLog().start());
  // The value has spaces around it, and the log line shows it trimmed, as <nein>.
  MemoryRecordSource src(3, {{{12, "  nein "}}});
  fill("{\\rtf1 ##V701 {\\v ##E(12\"ja\")}{\\v #@(12,10)}XX{\\v ##F}}", src);
  app::dumpLog().flush();
  // Logging is turned off again so later tests don't write to the file.
  app::dumpLog().setEnabled(false);
  EXPECT_NE(platform::readFile(logPath).value_or("").find("### POS EblkTXT[EblkInx=0]=<ja> sVal[iFld=12]=<nein>\r\n"),
            std::string::npos)
      << platform::readFile(logPath).value_or("");
}

TEST_F(FormFill, ConditionFaults) {
  auto src = devices({"A"});
  // ##F without ##E gives E19, and an overlong condition text gives E22. A source that is an
  // existing report refuses ##E with its own message.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##F}}", src), "<failed>");
  EXPECT_NE(shown().back().find("\nE19"), std::string::npos);
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##E(12\"viel zu langer\")}}", src), "<failed>");
  EXPECT_NE(shown().back().find("\nE22"), std::string::npos);
  FillRequest update;
  update.templateKind = kExistingReport;
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##E}}", src, update), "<failed>");
  EXPECT_EQ(shown().back(), "Protokolldatei kann nicht als Quelle verwendet werden.");
}

TEST_F(FormFill, FaultMessageShowsShortPathAndExcerpt) {
  auto src = devices({"A"});
  // An @# inside a #@ group mixes the two groups. The message names only form.frm, then gives the
  // fault text, then quotes the template from its start up to the fault.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@(27,20)@#}}", src), "<failed>");
  ASSERT_EQ(shown().size(), 1u);
  const std::string& m = shown()[0];
  EXPECT_EQ(m.rfind("Unzulässige Daten-Datei 'form.frm' (", 0), 0u) << m;
  EXPECT_NE(m.find("\nEinige Gruppen ##/#@ sind unzulässig gemischt. Bitte Font dazwischen wechseln."), std::string::npos);
  EXPECT_NE(m.find("\n\n\"{\\rtf1 ##V701 {\\v #@(27,20)@#"), std::string::npos) << m;
  EXPECT_EQ(m.back(), '"');
}

TEST_F(FormFill, OpenRepeatBlockIsFault98) {
  auto src = devices({"A", "B"});
  // A ##B without ##C fails. The message gives the full path and the number, with no fault text or
  // excerpt.
  EXPECT_EQ(fill("{\\rtf1 ##V701{\\v ##B}{\\v #@(27,5+)}x}", src), "<failed>");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Unzulässige Daten-Datei '" + templatePath() + "' (98).");
}

TEST_F(FormFill, BlockAfterTheLastRecordIsSkipped) {
  auto src = devices({"A"});
  // With one record, the second block is cut down to its ##C, along with the {\b z} group inside
  // it.
  std::string out = fill(
      "{\\rtf1 ##V701{\\v ##B}{\\v #@(27,5+)}x{\\v ##C}|{\\v ##B}{\\v #@(27,5+)}y{\\b z}{\\v ##C}|}", src);
  EXPECT_EQ(out, "{\\rtf1 ##V701{\\v ##B}{\\v #@(27,5+)}A{\\v ##C}|{\\v ##C}|}");
}

TEST_F(FormFill, GroupChangeStartsTheNextPass) {
  MemoryRecordSource src(3, {{{28, "Haus A"}, {27, "1"}}, {{28, "Haus A"}, {27, "2"}},
                             {{28, "Haus A"}, {27, "3"}}, {{28, "Haus B"}, {27, "4"}}});
  std::string row = "{\\v #@(P28,10)}GG\\tab {\\v #@(27,5+)}NN\\par ";
  // P28 ends a pass when field 28 changes. The three "Haus A" records fill three of five rows and
  // the last two become spaces. "Haus B" starts a new pass with one record and four blank rows.
  std::string out = fill("{\\rtf1 ##V701{\\v ##B}" + row + row + row + row + row + "{\\v ##C}}", src);
  std::string b = "{\\v ##B}";
  auto r = [](const std::string& house, const std::string& n) {
    return "{\\v #@(P28,10)}" + house + "\\tab {\\v #@(27,5+)}" + n + "\\par ";
  };
  EXPECT_EQ(out, "{\\rtf1 ##V701" + b + r("Haus A", "1") + r("Haus A", "2") + r("Haus A", "3") + r(" ", " ") +
                     r(" ", " ") + b + r("Haus B", "4") + r(" ", " ") + r(" ", " ") + r(" ", " ") + r(" ", " ") +
                     "{\\v ##C}}");
}

TEST_F(FormFill, DefaultValueCodeStoresTheTemplateText) {
  MemoryRecordSource src(3, {{{27, "A"}}});
  // !30 stores the run's text as field 30 and keeps it. "Vorgabe" is no number, so F30*1 gives
  // "##", while "42" gives 43.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@(27,5)}x{\\v #@(!30,20)}Vorgabe{\\v #@(=F30*1,0)}XX}", src),
            "{\\rtf1 ##V701 {\\v #@(27,5)}A{\\v #@(!30,20)}Vorgabe{\\v #@(=F30*1,0)}##}");
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@(27,5)}x{\\v #@(!30,20)}42{\\v #@(=F30+1,0)}XX}", src),
            "{\\rtf1 ##V701 {\\v #@(27,5)}A{\\v #@(!30,20)}42{\\v #@(=F30+1,0)}43}");
}

class MarkingValueTest : public ValueTestHook {
 public:
  // The hook marks field 27 for the value test on each call. Returning false when cancel is set
  // stops the fill.
  bool testRecord(RecordSource& source, int index) override {
    ++calls;
    if (cancel) return false;
    source.setFieldMark(27, kMarkValueTest);
    return true;
  }
  int calls = 0;
  bool cancel = false;
};

TEST_F(FormFill, ValueTestMarkIsDoubleUnderlined) {
  auto src = devices({"A1", "A2"});
  MarkingValueTest hook;
  FillRequest request;
  request.valueTest = &hook;
  std::string out = fill("{\\rtf1 ##V701 ##VT1{\\v ##B}{\\b #@(27,5+)}{\\b0 XX}{\\v ##C}}", src, request);
  EXPECT_EQ(hook.calls, 2);
  EXPECT_EQ(out, "{\\rtf1 ##V701 ##VT1{\\v ##B}{\\b #@(27,5+)}{\\b0\\uldb A1}{\\v ##B}{\\b #@(27,5+)}{\\b0\\uldb "
                 "A2}{\\v ##C}}");
  // A plain fill shows no value test; a cancelled one ends the fill.
  request.plainFill = true;
  hook.calls = 0;
  fill("{\\rtf1 ##V701 ##VT1 {\\v #@(27,5)}XX}", src, request);
  EXPECT_EQ(hook.calls, 0);
  request.plainFill = false;
  hook.cancel = true;
  EXPECT_EQ(fill("{\\rtf1 ##V701 ##VT1 {\\v #@(27,5)}XX}", src, request), "<failed>");
  EXPECT_EQ(shown().back(), "Erstellung der RTF-Datei wurde beendet.");
}

TEST_F(FormFill, UpdateRegionRefillsAnExistingReport) {
  // A report of three devices (identifier, date, sticky note), updated with new data for two of
  // them and one new device.
  auto b = [](const std::string& id, const std::string& date, const std::string& note) {
    return "{\\v ##B}{\\v #@(R27,10)}" + id + "\\tab {\\v #@(22,10)}" + date + "\\tab {\\v #@(S23,10)}" + note +
           "{\\v #@+}\\par ";
  };
  // The report lists A, B and C, with a spare fourth block "x" that the new device N takes. ##R
  // counts the devices and goes from 0003 to 0004.
  std::string report = "{\\rtf1 ##V701 {\\v ##R(0003)}" + b("A", "01.01.20", "a") + b("B", "02.01.20", "b") +
                       b("C", "03.01.20", "c") + b("x", "x", "x") + "{\\v ##C}}";
  FillRequest update;
  update.templateKind = kExistingReport;
  MemoryRecordSource src(3, {{{27, "C"}, {22, "09.09.21"}}, {{27, "A"}, {22, "08.08.21"}, {23, "neu"}},
                             {{27, "N"}, {22, "07.07.21"}}});
  answer("no");
  std::string out = fill(report, src, update);
  // R27 matches records by field 27, and the report keeps its own order. A record with field 23
  // replaces the S23 note ("neu"), a record without it keeps the old one ("c"), and the new device
  // gets a space. With "no", B, missing from the data, keeps its values.
  EXPECT_EQ(out, "{\\rtf1 ##V701 {\\v ##R(0004)}" + b("A", "08.08.21", "neu") + b("B", "02.01.20", "b") +
                     b("C", "09.09.21", "c") + b("N", "07.07.21", " ") + "{\\v ##C}}");
  ASSERT_EQ(shown().size(), 1u) << allShown();
  EXPECT_EQ(shown()[0], "Prüfdaten für nicht eingelesene Geräte löschen?");

  // With Yes the device that was not read loses its values; its sticky note stays.
  answer("yes");
  out = fill(report, src, update);
  EXPECT_NE(out.find(b("B", " ", "b")), std::string::npos) << out;
  // Each fill asks the question once, so two fills give two messages.
  EXPECT_EQ(shown().size(), 2u);
}

TEST_F(FormFill, UpdateCountOfTwoCharactersIsIgnored) {
  auto src = devices({"A"});
  // A two-digit ##R is no update count. It stays as written and the fill runs as usual.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##R(12)}{\\v #@(27,5)}x}", src), "{\\rtf1 ##V701 {\\v ##R(12)}{\\v #@(27,5)}A}");
}

TEST_F(FormFill, FailedFillKeepsAnEarlierReport) {
  test::writeAll(reportPath(), "earlier report");
  auto src = devices({"A"});
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##B}x}", src), "<failed>");
  // The earlier report is unchanged, and the check on the ".~part" name makes sure no partial file
  // is left beside it.
  EXPECT_EQ(test::readAll(reportPath()), "earlier report");
  EXPECT_FALSE(platform::fileExists(reportPath() + ".~part"));
}

TEST_F(FormFill, SortPassFailureKeepsTheUnsortedReport) {
  MemoryRecordSource src(3, {{{5, "10"}}, {{5, "2"}}});
  std::string block = "{\\v ##I}{\\v #@(5,5+)}XX{\\v ##J}";
  FillRequest request;
  request.reportPath = dir_ + "/bericht";  // no point: there is no "$$$" name for the pass
  std::string out = fill("{\\rtf1 ##V701 {\\v ##K(A5)}" + block + block + "}", src, request);
  // The unsorted report keeps the record order, 10 before 2.
  EXPECT_NE(out.find("10{\\v ##J}{\\v ##I}{\\v #@(5,5+)}2"), std::string::npos) << out;
  EXPECT_EQ(shown().back(), "Datei kann nicht sortiert werden");
}

TEST_F(FormFill, RefillDropsOldValueTestMarks) {
  auto src = devices({"A"});
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\uldb x}{\\v #@(27,5)}{\\b\\uldb Y}}", src),
            "{\\rtf1 ##V701 {x}{\\v #@(27,5)}{\\b A}}");
}

TEST_F(FormFill, RecordCounterCodes) {
  auto src = devices({"A", "B", "C"});
  // Save, advance twice, restore: the third value is A again. Step back and forward.
  std::string out = fill(
      "{\\rtf1 ##V701 {\\v #@=}{\\v #@(27,5+)}x{\\v #@(27,5+)}x{\\v #@!}{\\v #@(27,5)}x{\\v #@+}{\\v #@+}{\\v #@<}{\\v "
      "#@(27,5)}x{\\v #@>}{\\v #@(27,5)}x}",
      src);
  // The first two fields read A and B, and #@! goes back to A. Two #@+ reach C, #@< steps to B and
  // #@> to C.
  EXPECT_EQ(out,
            "{\\rtf1 ##V701 {\\v #@=}{\\v #@(27,5+)}A{\\v #@(27,5+)}B{\\v #@!}{\\v #@(27,5)}A{\\v #@+}{\\v #@+}{\\v "
            "#@<}{\\v #@(27,5)}B{\\v #@>}{\\v #@(27,5)}C}");
}

TEST_F(FormFill, SelectionPrefixes) {
  MemoryRecordSource src(0, {{{115, "12,5"}, {27, "1"}}, {{115, ""}, {27, "2"}}, {{115, "3 k"}, {27, "3"}},
                             {{115, "0,75"}, {27, "4"}}});
  // Field 115 holds decimal commas, an empty value and "3 k".
  std::string out = fill(
      "{\\rtf1 ##V100 {\\v #@(27,5+)}x{\\v #@(-115,10)}x{\\v #@(N115,10)}x{\\v #@(M115,10)}x{\\v #@(X115,10)}x{\\v "
      "#@(27,5)}x}",
      src);
  // The prefixed codes don't move the counter: the last field reads record 2, after the one '+' in
  // the first.
  EXPECT_EQ(out,
            "{\\rtf1 ##V100 {\\v #@(27,5+)}1{\\v #@(-115,10)}12,5{\\v #@(N115,10)}0,75{\\v #@(M115,10)}3 k{\\v "
            "#@(X115,10)}0,75{\\v #@(27,5)}2}");
}

TEST_F(FormFill, NotAnRtfTemplateCannotOpen) {
  auto src = devices({"A"});
  FillRequest request;
  request.templatePath = dir_ + "/missing.frm";
  request.reportPath = reportPath();
  request.header = &header_;
  // FillReport is called directly with a missing template, and the fill ends with the open
  // message.
  EXPECT_FALSE(FillReport(src, request));
  EXPECT_EQ(shown().back(), "Die Datei '" + dir_ + "/missing.frm' kann nicht geöffnet werden.");
}

}  // namespace
}  // namespace report

namespace report {
namespace {

TEST_F(FormFill, PassThatSetsTheCounterBackIsFault7) {
  auto src = test::devices({"A", "B", "C"});
  // "#@!" before "##B" in the block's group would restart every pass at the saved counter.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@=}{#@!\\v ##B}{\\v #@(27,5+)}x{\\v ##C}}", src), "<failed>");
  EXPECT_NE(shown().back().find("Kein Inkrementierzeichen"), std::string::npos);
}

// A repeat block's later passes put their runs of plain tokens at once, laid out the first time;
// what they write must be what writing token by token gives. The first pass of a fill is written
// token by token, so a record filled in a later pass is compared with the same record filled in
// the first pass of another fill. The block holds long lines that are cut at different places
// after a short and a long value, a value test mark placed after a run, and a condition block
// that is cut out after one. Without the value test the field codes join the runs as well.
TEST_F(FormFill, LaterPassesWriteWhatTheFirstPassWrites) {
  // Each line's limit is 100 columns less the column where its text began, so 195 bytes are cut at
  // different places.
  const std::string longText(195, 't');  // cut at column 100 less where its line began
  for (const bool valueTest : {true, false}) {
    SCOPED_TRACE(valueTest ? "with the value test" : "without the value test");
    const std::string form = "{\\rtf1 ##V701 " + std::string(valueTest ? "##VT1" : "") + "{\\v ##B}\\pard " + longText +
                             "{\\v #@(12,250)}XX\\tab " + longText + "{\\i " + longText +
                             "}{\\v ##E(13\"ja\")}{\\b Block }{\\v #@(13,5)}YY{\\v ##F}" +
                             "{\\b #@(27,20+)}{\\b0 ZZ}\\tab " + longText + "\\par {\\v ##C}}";
    // a has a short value and meets the condition. b has a 240-byte value in a 250-wide field and
    // does not.
    const MemoryRecordSource::Record a = {{12, "x"}, {13, "ja"}, {27, "A1"}};
    const MemoryRecordSource::Record b = {{12, std::string(240, 'v')}, {13, "nein"}, {27, "B22"}};
    auto passes = [&](std::vector<MemoryRecordSource::Record> records) {
      MemoryRecordSource src(3, std::move(records));
      MarkingValueTest hook;
      FillRequest request;
      request.valueTest = &hook;
      EXPECT_NE(fill(form, src, request), "<failed>") << allShown();
      std::vector<std::string> pieces;  // the raw bytes from one "##B" to the next
      // Splitting raw_ at each "##B}" gives the part before the first pass, then the four passes.
      // The last piece also holds the tail, so only pieces 1 to 3 are compared.
      for (size_t at = 0, next; at != std::string::npos; at = next) {
        next = raw_.find("##B}", at + 1);
        pieces.push_back(raw_.substr(at, next == std::string::npos ? std::string::npos : next - at));
      }
      return pieces;
    };
    // Record a is the first pass in abab and a later one in abab and baba, and b the other way
    // round.
    const auto abab = passes({a, b, a, b}), baba = passes({b, a, b, a});
    ASSERT_EQ(abab.size(), 5u);
    ASSERT_EQ(baba.size(), 5u);
    EXPECT_EQ(abab[3], abab[1]);  // a, later pass and first pass
    EXPECT_EQ(baba[2], abab[1]);
    EXPECT_EQ(abab[2], baba[1]);  // b
    EXPECT_EQ(baba[3], baba[1]);
    // The pieces for a and b differ, so the equal comparisons above test something.
    EXPECT_NE(abab[1], baba[1]);
    // The mark and the condition block did their part.
    EXPECT_EQ(abab[1].find("\\b0\\uldb A1") != std::string::npos, valueTest) << abab[1];
    EXPECT_NE(abab[1].find("Block"), std::string::npos);
    EXPECT_EQ(baba[1].find("Block"), std::string::npos) << baba[1];
  }
}

// A field code run that also moves the record counter is no plain token: it moves the counter in
// every pass, not only in the first. The counter moves before the value is read, so the first
// record is skipped and the last pass finds none left.
TEST_F(FormFill, AFieldCodeThatMovesTheCounterMovesItInEveryPass) {
  auto src = devices({"A1", "A2", "A3"});
  std::string pass = "{\\v ##B}{\\b Nr. }{\\v #@+#@(27,5)}";
  // The value runs of the second and third passes are A2 and A3, and the third pass finds no
  // record and writes a space.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v ##B}{\\b Nr. }{\\v #@+#@(27,5)}x\\par {\\v ##C}}", src),
            "{\\rtf1 ##V701 " + pass + "A2\\par " + pass + "A3\\par " + pass + " \\par {\\v ##C}}");
}

TEST_F(FormFill, SecondBlockStartInAPassDoesNotLiftTheAdvanceCheck) {
  auto src = test::devices({"A", "B", "C"});
  // Each pass sets the counter back before its two "##B" and advances once: it never gets further
  // than the pass before. The second "##B" of a pass must not forget how far that pass got.
  EXPECT_EQ(fill("{\\rtf1 ##V701 {\\v #@=}{\\v #@!\\v ##B\\v ##B}{\\v #@(27,5+)}x{\\v ##C}}", src), "<failed>");
  EXPECT_NE(shown().back().find("Kein Inkrementierzeichen"), std::string::npos);
}

}  // namespace
}  // namespace report

#include "report/template_fault.h"

namespace report {
namespace {

TEST(TemplateFault, PathsShowWithoutFolders) {
  EXPECT_EQ(ShortenPathInMessage("Unzulässige Daten-Datei 'C:\\Forme\\VDE\\test.frm' (12)."),
            "Unzulässige Daten-Datei 'C:test.frm' (12).");
  // A Windows path keeps its drive and the file name, a Unix path only the file name, and a bare
  // name stays as it is.
  EXPECT_EQ(ShortenPathInMessage("Unzulässige Daten-Datei '/home/u/Forme/test.frm' (12)."),
            "Unzulässige Daten-Datei 'test.frm' (12).");
  EXPECT_EQ(ShortenPathInMessage("Unzulässige Daten-Datei 'test.frm' (12)."), "Unzulässige Daten-Datei 'test.frm' (12).");
  // A known fault number gives its text, and an unknown one gives "E" followed by the number.
  EXPECT_EQ(FaultText(7), "Kein Inkrementierzeichen '+' im ##B-Block");
  EXPECT_EQ(FaultText(21), "E21");
  EXPECT_EQ(OemToUtf8("\x81\x84\xe1"), "üäß");
}

TEST(TemplateFault, ExcerptShowsUpTo100BytesAroundThePosition) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  bytes[120] = '\t';
  MemoryTemplateSource source(bytes);
  std::string m = FaultMessage("/x/y.frm", 150, 2, &source);
  size_t open = m.find("\n\n\"");
  ASSERT_NE(open, std::string::npos);
  std::string excerpt = m.substr(open + 3);
  // 50 bytes before position 150, from 100 on, with the tab at 120 shown as a space, then a line
  // break and the 50 bytes from 150, make the 100-byte excerpt. The number in parentheses is 150,
  // the second argument.
  EXPECT_EQ(excerpt, bytes.substr(100, 20) + " " + bytes.substr(121, 29) + "\n" + bytes.substr(150, 50) + "\"");
  EXPECT_EQ(m.substr(0, open), "Unzulässige Daten-Datei 'y.frm' (150).\n#@-@#-Feld Definitions Feher");
}

}  // namespace
}  // namespace report
