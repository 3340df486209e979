// The shipped report forms filled from the shipped demo data files by the real program, as the
// README's first command does: "tarnovw -a <data file> <form>", headless, with private settings.
// When LibreOffice is installed the reports are also rendered to PDF, one page per appliance.
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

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
    if (!keepForRendering(name)) return -1;
    return renderKept()[name];
  }

  // Reports kept under a name and rendered together by one LibreOffice run (its start is most of the
  // time); false when LibreOffice is not installed.
  bool keepForRendering(const std::string& name) {
    if (!have("soffice") || !have("pdfinfo")) return false;
    platform::makeDirs(root + "/pdf");
    platform::copyFile(report, root + "/pdf/" + name + ".rtf");
    kept_.push_back(name);
    return true;
  }
  // Pages of each kept report, 0 for one that did not convert.
  std::map<std::string, int> renderKept() {
    std::map<std::string, int> pages;
    if (kept_.empty()) return pages;
    const std::string out = root + "/pdf";
    std::string cmd = "cd '" + out + "' && HOME='" + root + "/lo' timeout 300 soffice --headless --convert-to pdf";
    for (const auto& name : kept_) cmd += " '" + name + ".rtf'";
    std::system((cmd + " >/dev/null 2>&1").c_str());
    for (const auto& name : kept_) {
      const std::string info = out + "/" + name + ".txt";
      std::system(("pdfinfo '" + out + "/" + name + ".pdf' 2>/dev/null | sed -n 's/^Pages: *//p' > '" + info + "'").c_str());
      pages[name] = std::atoi(platform::readFile(info).value_or("0").c_str());
    }
    kept_.clear();
    return pages;
  }

  std::vector<std::string> kept_;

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
  if (pages >= 0) {
    EXPECT_EQ(pages, 1);
  }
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
  if (pages >= 0) {
    EXPECT_EQ(pages, 3);
  }

  out = fill("Doranex_Werkstatt.ps", "0701_Pruefprotokoll.frm", "DORANEX/MIRALEX 0702S");
  EXPECT_EQ(exitCode, 0) << errText;
  for (const char* text : {"{\\b DIN VDE 0702:2008}", "{\\b Wasserkocher}", "{\\b\\cf4 {\\v #@(159,3)}{F}}",
                           "{PM01-@0", "{\\v #@(<F163,0)}{  1}"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
  EXPECT_EQ(countOf(out, "Pr\\'fcfung nicht bestanden"), 1u);
  pages = renderedPages("werkstatt_0702");
  if (pages >= 0) {
    EXPECT_EQ(pages, 3);
  }
}

// Every shipped form filled with every demo file of its data kinds: the job ends with "OK", the only
// message is the value test's about marked values, the report holds a value for every code (no
// "####", no sample text left) and a text of its demo file, and (with LibreOffice) each form's
// first report renders as a PDF. A form without a row here fails the test.
TEST_F(ShippedReportsCli, EveryFormFillsEveryDemoFileOfItsKinds) {
  const std::string kMarked = "Werte werden zum Teil als inkorrekt gekennzeichnet.";
  struct Case {
    const char* form;
    const char* demo;
    const char* answers;   // the kind choice of a file of several kinds
    bool marked;           // the value test marks values of the file
    const char* expected;  // a text the report holds
  } cases[] = {
      {"0100_Pruefprotokoll.frm", "Kalorin_0100S_Wohnhaus.pp", "", true, "{\\uldb 0,32 MOhm}"},
      {"0100_Pruefprotokoll.frm", "Kalorin_C_Verwaltung.pt", "", true, "{\\uldb 2,61 Ohm}"},
      {"0100_Pruefprotokoll.frm", "Kalorin_QSM-T_Sporthalle.pt", "", false, "{\\b Umkleide Steckdosen}"},
      {"0100_Pruefprotokoll.frm", "Kalorin_M_Praxis.pt", "", false, "{\\b Sterilisator}"},
      {"0701_Pruefprotokoll.frm", "Doranex_Werkstatt.ps", "", false, "{\\b Bohrmaschine}"},
      {"0701_Pruefprotokoll.frm", "Doranex_Werkstatt.ps", "DORANEX/MIRALEX 0702S", false, "{\\b Wasserkocher}"},
      {"0701_Pruefprotokoll.frm", "Doranex_0701S_Hausmeister.ps", "", false, "{\\b DIN VDE 0701-0702}"},
      {"62353_Pruefprotokoll.frm", "Doranex_0751_Klinikum.ps", "", false, "{\\b Infusionspumpe}"},
      {"60335_Pruefprotokoll.frm", "Doranex_60335_Hotel.ps", "", false, "{\\b B\\'fcgeleisen}"},
      {"601_Pruefprotokoll.frm", "Doranex_601_Zahnarztpraxis.ps", "", false, "{\\b Ultraschall-Scaler}"},
      {"601_Pruefprotokoll.frm", "Doranex_601_BS_Clinic.ps", "", false, "{\\b BS 5724-1 (IEC 601-1)}"},
      {"61010_Pruefprotokoll.frm", "Doranex_601_IEC1010_Labor.ps", "", false, "{\\b Heizplatte}"},
      {"60950_Pruefprotokoll.frm", "Doranex_60950_Buero.ps", "", false, "{\\b Steckernetzteil Notebook}"},
      {"60974_Pruefprotokoll.frm", "Doranex_QVN-W_Metallbau.ps", "", false, "{3,20 MOhm}"},
      {"60974_0701_Pruefprotokoll.frm", "Doranex_Werkstatt.ps", "", false, "{\\b Kreiss\\'e4ge}"},
      {"60974_0701_Pruefprotokoll.frm", "Doranex_Werkstatt.ps", "DORANEX/MIRALEX 0702S", false, "{0,95 Ohm}"},
      {"60974_0701_Pruefprotokoll.frm", "Doranex_0701S_Hausmeister.ps", "", false, "{1,45 Ohm}"},
      {"DX4_Pruefprotokoll.frm", "Doranex4_Baeckerei.ps", "", false, "{\\b Brotschneidemaschine}"},
      {"0113_Pruefprotokoll.frm", "Kalorin204_Maschinenhalle.p2", "", false, "{\\b erf\\'fcllt nicht}"},
      {"LX5_Geraeteliste.frm", "Luxator_Lager.pm", "", false, "Folienschwei\\'dfger\\'e4t"},
      {"MWS.FRM", "G7100-0815.pm", "", false, "{\\b Geschirrsp\\'fcler G 7100}"},
      {"MWSWP.FRM", "G7100-0815.pm", "", false, "{\\b Geschirrsp\\'fcler G 7100}"},
  };
  std::set<std::string> formsTested;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " + " + c.demo + " " + c.answers);
    platform::removeFile(root + "/~auto.001");
    const std::string out = fill(c.demo, c.form, c.answers);
    EXPECT_EQ(exitCode, 0) << errText;
    EXPECT_EQ(platform::readFile(root + "/~auto.001").value_or("").substr(0, 2), "OK") << errText;
    ASSERT_FALSE(out.empty()) << errText;
    // The only message box of the job: the marked values, once, where the file has such values
    // (besides the kind choice, and the data folder that the very first start of the world sets).
    std::vector<std::string> boxes;
    std::istringstream lines(errText);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("MsgBox: ", 0) == 0 && line != "MsgBox: Datentyp w\xc3\xa4hlen" &&
          line.rfind("MsgBox: Der Pfad f\xc3\xbcr Datendateien wurde noch nicht definiert.", 0) != 0)
        boxes.push_back(line.substr(8));
    EXPECT_EQ(boxes, c.marked ? std::vector<std::string>{kMarked} : std::vector<std::string>{}) << errText;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.expected;
    for (const char* sample : {"####", "TT.MM.JJJJ", "hh:mm", "{Kundenname}", "{0,00}", "{Name}"})
      EXPECT_EQ(out.find(sample), std::string::npos) << sample;
    if (formsTested.insert(c.form).second) keepForRendering(std::filesystem::path(c.form).stem().string());
  }
  for (const auto& [name, pages] : renderKept()) EXPECT_GE(pages, 1) << name;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TNV_SOURCE_DIR) + "/templates")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".frm" || ext == ".FRM") {
      EXPECT_TRUE(formsTested.count(entry.path().filename().string())) << entry.path();
    }
  }
}

}  // namespace
