// The agreement: the RTF reader (paragraphs, character formats, escapes, hidden destinations,
// damaged input), its HTML for the desktop, its plain text for scripts, and the page model.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "private_env.h"
#include "setup/license_page.h"
#include "setup/rtf_html.h"
#include "setup/rtf_reader.h"

using namespace setup;

namespace {

// A run as "[biusN]text": the formats that are on, then the text.
std::string describe(const RtfParagraph& p) {
  // Format letters always in the order b, i, u, s, then the size in half-points if it is not zero;
  // bold at 16 points gives "[b32]".
  std::string out;
  for (const auto& r : p.runs) {
    std::string f;
    if (r.format.bold) f += 'b';
    if (r.format.italic) f += 'i';
    if (r.format.underline) f += 'u';
    if (r.format.strike) f += 's';
    if (r.format.halfPoints) f += std::to_string(r.format.halfPoints);
    out += "[" + f + "]" + r.text;
  }
  return out;
}

std::string describe(const RtfDocument& d) {
  std::string out;
  // Every paragraph ends in "|", so an empty one shows as an extra "|": "[]eins||[]drei|".
  for (const auto& p : d.paragraphs) out += describe(p) + "|";
  return out;
}

std::string kitLicense() {
  // A missing file gives an empty string, so the tests fail on their assertions instead of
  // crashing.
  return platform::readFile(std::string(TNV_SOURCE_DIR) + "/src/setup/kit/LIZENZ.RTF").value_or("");
}

}  // namespace

TEST(RtfReader, KeepsTheCharacterFormatsOfEachRun) {
  struct Case {
    const char* rtf;
    const char* runs;
  } cases[] = {
      {"{\\rtf1 a{\\b b\\b0 c}\\i d\\i0\\ul e\\ulnone f\\par}", "[]a[b]b[]c[i]d[u]e[]f|"},
      {"{\\rtf1 x\\ul y\\ul0 z}", "[]x[u]y[]z|"},
      {"{\\rtf1\\fs20 klein {\\fs32\\b gross}\\par}", "[20]klein [b32]gross|"},
      {"{\\rtf1\\b\\i\\strike alles\\plain  nichts}", "[bis]alles[] nichts|"},
      {"{\\rtf1 {\\b fett}normal}", "[b]fett[]normal|"},  // a group's end restores the format
      {"{\\rtf1\\b1 ja\\b0 nein}", "[b]ja[]nein|"},
      {"{\\rtf1 eins\\par\\par drei}", "[]eins||[]drei|"},
      {"{\\rtf1 a\\line b\\tab c}", "[]a\nb\tc|"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(ReadRtf(c.rtf)), c.runs) << c.rtf;
}

TEST(RtfReader, TurnsEscapesIntoUtf8) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1 Pr\\'fcfung \\'84ok\\'93}", "Prüfung „ok“"},
      {"{\\rtf1\\uc1 \\u8364?uro}", "€uro"},
      {"{\\rtf1\\uc2 \\u8364\\'80\\'80uro}", "€uro"},                       // two stand-ins, one an escape
      {"{\\rtf1\\uc0 \\u252 ber}", "über"},                                 // no stand-in at all
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},                  // a surrogate pair: U+1F600
      {"{\\rtf1 \\u-10179? allein}", "\xEF\xBF\xBD allein"},                // half a pair
      {"{\\rtf1 \\emdash\\~\\bullet\\ldblquote x\\rdblquote}", "—\xC2\xA0•“x”"},
      {"{\\rtf1 \\{a\\}\\\\}", "{a}\\"},
      {"{\\rtf1 Zeilen\r\numbruch}", "Zeilenumbruch"},  // line breaks of the file are no text
      {"{\\rtf1 a\\\nb}", "a\nb"},                       // backslash + line break: a paragraph
  };
  for (const auto& c : cases) EXPECT_EQ(RtfToText(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, LeavesOutWhatIsNotText) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}\\f0 Erste\\par Zweite}", "Erste\nZweite"},
      {"{\\rtf1{\\info{\\title Titel}{\\author A}}Text}", "Text"},
      {"{\\rtf1 {\\pict\\pngblip 0102ff}Bild}", "Bild"},
      {"{\\rtf1\\uc1 x{\\*\\generator Writer;}{\\*\\unbekannt {\\b tief}}y}", "xy"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Verweis}}}", "Verweis"},
      {"{\\rtf1 a\\bin6 {}}\\\\}b}", "ab"},  // binary data may hold braces and backslashes
      {"{\\rtf1 {\\header Kopf}{\\footer Fuss}Inhalt}", "Inhalt"},
  };
  // \bin6 skips exactly the six raw bytes after its space, the braces and backslashes included,
  // and reading goes on with "b".
  for (const auto& c : cases) EXPECT_EQ(RtfToText(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, TakesEachParagraphsOwnFormat) {
  RtfDocument d = ReadRtf(
      "{\\rtf1\\pard\\qc Mitte\\par\\pard\\li720\\fi-360\\sb120\\sa240\\qj Block\\par\\pard Links\\par}");
  ASSERT_EQ(d.paragraphs.size(), 3u);
  EXPECT_EQ(d.paragraphs[0].alignment, RtfAlignment::Center);
  const RtfParagraph& b = d.paragraphs[1];
  EXPECT_EQ(b.alignment, RtfAlignment::Justify);
  EXPECT_EQ(b.leftIndent, 720);
  EXPECT_EQ(b.firstLineIndent, -360);
  EXPECT_EQ(b.spaceBefore, 120);
  EXPECT_EQ(b.spaceAfter, 240);
  EXPECT_EQ(d.paragraphs[2].alignment, RtfAlignment::Left);
  // The third paragraph only has \pard, so its alignment and indent are back at Left and 0.
  EXPECT_EQ(d.paragraphs[2].leftIndent, 0);
}

TEST(RtfReader, SurvivesDamagedDocuments) {
  struct Case {
    std::string rtf, text;
  } cases[] = {
      {"{\\rtf1 abc\\'", "abc"},
      {"}}}{{{\\par\\u-3\\'zz", "\n\xEF\xBF\xBDz"},  // stray braces, U+FFFD, a broken hex escape
      {"{\\rtf1 \\", ""},
      {"{\\rtf1 \\fs99999999999999999999 x}", "x"},
      {"{\\rtf1 \\bin99999999 verschluckt", ""},
      {"{\\rtf1 a\x01\x02 b}", "a b"},  // control bytes show nothing
      {std::string(5000, '{') + "tief" + std::string(5000, '}') + "flach", "tiefflach"},
      {"{\\rtf1 \\" + std::string(100, 'x') + " y}", "y"},  // an overlong control word is one word
  };
  // Only the first 60 characters go into the message because the nesting case is over 10000
  // characters long.
  for (const auto& c : cases) EXPECT_EQ(RtfToText(c.rtf), c.text) << c.rtf.substr(0, 60);
}

TEST(RtfHtml, WritesParagraphsAndSpansWithEverythingEscaped) {
  // \sa120 is 120 twips, 8 px at 15 twips per pixel; \fs28 is 28 half-points, 14pt.
  std::string html = RtfToHtml("{\\rtf1\\pard\\qc\\sa120{\\b\\fs28 Titel <&>}\\par\\par\\pard a\"\\line\\i b\\par}");
  EXPECT_NE(html.find("<p style=\"margin-top:0px; margin-bottom:8px; margin-left:0px; margin-right:0px; "
                      "text-indent:0px; text-align:center; white-space:pre-wrap;\">"
                      "<span style=\"font-weight:bold; font-size:14pt;\">Titel &lt;&amp;&gt;</span></p>\n"),
            std::string::npos)
      << html;
  // The empty paragraph keeps its line; the break and the quote inside a paragraph.
  EXPECT_NE(html.find("-qt-paragraph-type:empty; margin-top:0px; margin-bottom:8px;"), std::string::npos) << html;
  // \line becomes <br /> within the paragraph, and the double quote is escaped as well.
  EXPECT_NE(html.find("a&quot;<br /><span style=\"font-style:italic;\">b</span></p>"), std::string::npos) << html;
  // The raw characters "<&>" may appear nowhere in the output.
  EXPECT_EQ(html.find("<&>"), std::string::npos);
}

TEST(RtfHtml, KeepsFontSizesReadable) {
  struct Case {
    const char* rtf;
    const char* size;
  } cases[] = {
      {"{\\rtf1\\fs2 x}", "font-size:4pt"},
      {"{\\rtf1\\fs3000 x}", "font-size:72pt"},
      {"{\\rtf1\\fs21 x}", "font-size:10.5pt"},
  };
  // \fs2 is 1pt, raised to 4pt; \fs3000 is 1500pt, cut to 72pt; \fs21 keeps its half point as
  // 10.5pt.
  for (const auto& c : cases) EXPECT_NE(RtfToHtml(c.rtf).find(c.size), std::string::npos) << c.rtf;
  // Underline and strike share one text-decoration property instead of two.
  EXPECT_NE(RtfToHtml("{\\rtf1\\ul\\strike x}").find("text-decoration: underline line-through"), std::string::npos);
}

TEST(RtfReader, ReadsTheKitsAgreement) {
  RtfDocument d = ReadRtf(kitLicense());
  ASSERT_GT(d.paragraphs.size(), 5u);
  // The title paragraph is bold at 20 half-points, 10pt.
  EXPECT_EQ(describe(d.paragraphs[0]), "[b20]Lizenzvereinbarung für TARNOVW V10.0");
  EXPECT_NE(d.paragraphs[1].text().find("„Ich akzeptiere die Lizenzvereinbarung“"), std::string::npos);
  // PlainText must start with the title followed by a line break.
  EXPECT_EQ(PlainText(d).rfind("Lizenzvereinbarung für TARNOVW V10.0\n", 0), 0u);
}

class LicensePageTest : public tnvtest::PrivateHome {};

TEST_F(LicensePageTest, ReadsTheKitsFileOrSaysSo) {
  Installation inst;
  inst.installDir = dir("kit");
  {
    // Without the file there is no text, the plain text is empty and exactly one message is shown.
    LicensePage missing(inst);
    EXPECT_FALSE(missing.hasText());
    EXPECT_EQ(missing.plainText(), "");
    ASSERT_EQ(host().shown().size(), 1u);
    EXPECT_EQ(host().shown()[0], "Fataler Programmfehler 2.");
  }
  // An empty file and one a single byte over kMaxBytes are both refused, each adding one message,
  // three in all.
  ASSERT_TRUE(platform::writeFileAtomic(inst.installDir + kLicenseFile, ""));
  EXPECT_FALSE(LicensePage(inst).hasText());
  ASSERT_TRUE(platform::writeFileAtomic(inst.installDir + kLicenseFile, std::string(LicensePage::kMaxBytes + 1, 'x')));
  EXPECT_FALSE(LicensePage(inst).hasText());
  EXPECT_EQ(host().shown().size(), 3u);

  ASSERT_TRUE(platform::writeFileAtomic(inst.installDir + kLicenseFile, kitLicense()));
  LicensePage page(inst);
  EXPECT_TRUE(page.hasText());
  // A valid file adds no further message.
  EXPECT_EQ(host().shown().size(), 3u);
  EXPECT_NE(page.html().find("<span style=\"font-weight:bold; font-size:10pt;\">Lizenzvereinbarung f\xC3\xBCr"),
            std::string::npos);
  // Nothing is decided until accept is called.
  EXPECT_FALSE(page.decided());
  page.accept();
  EXPECT_TRUE(page.accepted());
}
