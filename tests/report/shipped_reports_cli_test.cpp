// The shipped report forms filled from the shipped demo data files by the real program, as the
// README's first command does: "tarnovw -a <data file> <form>", headless, with private settings.
// When LibreOffice is installed the reports are also rendered to PDF, one page per appliance.
#include <sys/wait.h>

#include "support/test_env.h"

namespace {

const std::string kBin = std::string(TNV_BIN_DIR) + "/";

using testenv::countOf;

bool have(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

class ShippedReportsCli : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    platform::makeDirs(home + "/.config/tarnovw");
    // The company header lines and a data folder, so that the first start asks nothing.
    platform::writeFileAtomic(home + "/.config/tarnovw/HKCU.keys",
                              "[Software\\TNV_TNV\\TARNOVW]\n"
                              "1 \"datapath\" \"" + root + "\"\n"
                              "1 \"Firma0\" \"Elektro M\\xfcller GmbH\"\n"
                              "1 \"Firma1\" \"Hauptstra\\xdfe 12, 83022 Rosenheim\"\n");
  }

  // Runs "tarnovw -a" on copies of the shipped demo file and form in the test's folder (the report
  // lands beside the form, the result file beside the data file); returns the report, flattened.
  std::string fill(const std::string& demo, const std::string& form, const std::string& answers = "") {
    const std::string formCopy = root + "/" + form, dataCopy = root + "/" + demo;
    EXPECT_TRUE(platform::copyFile(kBin + form, formCopy));
    EXPECT_TRUE(platform::copyFile(kBin + demo, dataCopy));
    const std::string errFile = root + "/stderr.txt";
    std::string cmd = "env TARNOVW_UI=headless TARNOVW_ANSWERS='" + answers + "' timeout 120 " + kBin +
                      "tarnovw -a " + dataCopy + " " + formCopy + " 2>" + errFile + " </dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(errFile).value_or("");
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(platform::readFile(dataCopy), platform::readFile(kBin + demo)) << "a batch fill never writes the data";
    report = root + "/" + form.substr(0, form.size() - 4) + ".RTF";
    std::string out;
    for (char c : platform::readFile(report).value_or(""))
      if (c != '\r' && c != '\n') out.push_back(c);
    return out;
  }

  // Pages of the report rendered by LibreOffice; -1 when it is not installed.
  int renderedPages(const std::string& name) {
    if (!have("soffice") || !have("pdfinfo")) return -1;
    const std::string out = root + "/pdf";
    platform::makeDirs(out);
    const std::string rtf = out + "/" + name + ".rtf";
    platform::copyFile(report, rtf);
    std::string cmd = "cd '" + out + "' && HOME='" + root + "/lo' timeout 180 soffice --headless --convert-to pdf '" +
                      rtf + "' >/dev/null 2>&1 && pdfinfo '" + name + ".pdf' | sed -n 's/^Pages: *//p' > pages.txt";
    if (std::system(cmd.c_str()) != 0) return 0;
    return std::atoi(platform::readFile(out + "/pages.txt").value_or("0").c_str());
  }

  std::string errText, report;
  int exitCode = -1;
};

TEST_F(ShippedReportsCli, InstallationReportFromTheKalorinCDemo) {
  const std::string out = fill("Kalorin_C_Verwaltung.pt", "0100_Pruefprotokoll.frm");
  EXPECT_EQ(exitCode, 0) << errText;
  ASSERT_FALSE(out.empty()) << errText;
  EXPECT_EQ(platform::readFile(root + "/~auto.001").value_or("").substr(0, 2), "OK");
  EXPECT_NE(errText.find("MsgBox: Werte werden zum Teil als inkorrekt gekennzeichnet."), std::string::npos) << errText;
  for (const char* text : {"{Elektro M\\'fcller GmbH}", "{\\b Verwaltung Haus A}", "{\\b 11.03.2021}",
                           "{\\uldb 2,61 Ohm}", "{\\uldb 88 A}", "{\\b Teek\\'fcche Herd}", "{\\b\\cf4 F}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "{\\v #@(202,3+)}{\\b OK}"), 5u);
  EXPECT_EQ(countOf(out, "{\\v #@(202,3+)}{\\b F}"), 1u);
  int pages = renderedPages("anlage");
  if (pages >= 0) EXPECT_EQ(pages, 1);
}

TEST_F(ShippedReportsCli, ApplianceReportsFromTheDoranexDemo) {
  // The kind choice of the batch job takes the 0701 appliances unless the answer names another.
  std::string out = fill("Doranex_Werkstatt.ps", "0701_Pruefprotokoll.frm");
  EXPECT_EQ(exitCode, 0) << errText;
  for (const char* text : {"{\\b DIN VDE 0701:2000}", "{\\b Bohrmaschine}", "{PM01-WZ-0815}", "{\\b 04.02.2021}",
                           "{Isolationswiderstand (MOhm)}", "{Ersatzableitstrom (mA)}", "{\\v #@(<F164,0)}{  3}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "Pr\\'fcfung bestanden"), 3u);
  int pages = renderedPages("werkstatt_0701");
  if (pages >= 0) EXPECT_EQ(pages, 3);

  out = fill("Doranex_Werkstatt.ps", "0701_Pruefprotokoll.frm", "DORANEX/MIRALEX 0702S");
  EXPECT_EQ(exitCode, 0) << errText;
  for (const char* text : {"{\\b DIN VDE 0702:2008}", "{\\b Wasserkocher}", "{\\b\\cf4 {\\v #@(159,3)}{F}}",
                           "{PM01-@0", "{\\v #@(<F163,0)}{  1}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "Pr\\'fcfung nicht bestanden"), 1u);
  pages = renderedPages("werkstatt_0702");
  if (pages >= 0) EXPECT_EQ(pages, 3);
}

}  // namespace
