// Printing and converting reports through LibreOffice headless and CUPS, run as a script runs the
// program. Each LibreOffice start costs seconds: these tests are few and carry the label
// "libreoffice".
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "support/test_env.h"

namespace {

const std::string kBin = TNV_BIN_DIR;

class PrintTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    data = root + "/Luxator_Lager.pm";
    form = root + "/LX5_Geraeteliste.frm";
    platform::copyFile(kBin + "/Luxator_Lager.pm", data);
    platform::copyFile(kBin + "/LX5_Geraeteliste.frm", form);
    platform::makeDirs(home + "/.config/tarnovw");
  }
  void TearDown() override {
    if (cupsPid_ > 0) {
      ::kill(cupsPid_, SIGTERM);
      ::waitpid(cupsPid_, nullptr, 0);
    }
    PrivateWorld::TearDown();
  }
  int run(const std::string& args, const std::string& env = "") {
    std::string cmd = "env TARNOVW_UI=headless " + env + " timeout 300 " + kBin + "/tarnovw " + args + " 2>" + root +
                      "/stderr.txt </dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(root + "/stderr.txt").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string result() { return platform::readFile(root + "/~auto.001").value_or("").substr(0, 3); }
  // A private CUPS scheduler with the queue TNV_Test; false where none can run.
  bool startCups() {
    std::string cmd = std::string("bash ") + TNV_SOURCE_DIR + "/tests/office/private_cups.sh " + root + "/cups";
    FILE* p = ::popen(cmd.c_str(), "r");
    char line[512] = {0};
    bool got = p && std::fgets(line, sizeof line, p);
    int rc = p ? ::pclose(p) : -1;
    if (!got || rc != 0) return false;
    std::string s = line;
    cupsServer = s.substr(12, s.find(' ') - 12);
    cupsPid_ = std::atoi(s.substr(s.find("PID=") + 4).c_str());
    return true;
  }

  std::string data, form, errText, cupsServer;
  pid_t cupsPid_ = -1;
};

TEST_F(PrintTest, ATargetWithAnExtensionReceivesTheReportConvertedToThatFormat) {
  std::string pdf = root + "/Bericht für Kunde.pdf";
  EXPECT_EQ(run("/c " + data + " " + form + " '" + pdf + "'"), 0) << errText;
  EXPECT_EQ(result(), "OK\r") << errText;
  EXPECT_EQ(platform::readFile(pdf).value_or("").substr(0, 5), "%PDF-");
  // The target holds the report now; the RTF beside the form is gone.
  EXPECT_FALSE(platform::fileExists(root + "/LX5_Geraeteliste.RTF"));
}

// A LibreOffice run that fails after it began to write its output leaves no target and no "OK":
// the report stays beside the form.
TEST_F(PrintTest, AConversionThatFailsHalfwayIsNoReport) {
  const std::string fake = root + "/soffice-bricht-ab";
  ASSERT_TRUE(platform::writeFileAtomic(fake,
                                        "#!/bin/sh\n"
                                        "while [ $# -gt 0 ]; do case \"$1\" in --outdir) out=\"$2\"; shift;; "
                                        "--convert-to) ext=\"$2\"; shift;; -*) ;; *) doc=\"$1\";; esac; shift; done\n"
                                        "name=$(basename \"$doc\"); printf '%%PDF-1.7 halb' > \"$out/${name%.*}.$ext\"\n"
                                        "exit 1\n"));
  ASSERT_EQ(::chmod(fake.c_str(), 0700), 0);
  const std::string pdf = root + "/halb.pdf";
  EXPECT_EQ(run("/c " + data + " " + form + " " + pdf, "TARNOVW_SOFFICE=" + fake), 1) << errText;
  EXPECT_EQ(result(), "ERR") << errText;
  EXPECT_FALSE(platform::fileExists(pdf));
  EXPECT_TRUE(platform::fileExists(root + "/LX5_Geraeteliste.RTF"));
}

TEST_F(PrintTest, PrintingGoesToTheDefaultCupsQueue) {
  if (!startCups()) GTEST_SKIP() << "no CUPS scheduler can run here";
  EXPECT_EQ(run("/w " + data + " " + form, "CUPS_SERVER=" + cupsServer), 0) << errText;
  EXPECT_EQ(result(), "OK\r") << errText;
  EXPECT_EQ(platform::readFile(root + "/cups/out/printed.pdf").value_or("").substr(0, 5), "%PDF-");
}

// The new user's first job: the demo data file filled into its form and handed over as a PDF.
TEST_F(PrintTest, TheDemoFileBecomesAPdfOfTheFilledReportInOneCommand) {
  platform::copyFile(kBin + "/Doranex_Werkstatt.ps", root + "/demo.ps");
  platform::copyFile(kBin + "/0701_Pruefprotokoll.frm", root + "/form.frm");
  std::string pdf = root + "/out.pdf";
  EXPECT_EQ(run("/c " + root + "/demo.ps " + root + "/form.frm " + pdf), 0) << errText;
  EXPECT_EQ(result(), "OK\r") << errText;
  if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "pdftotext is not installed";
  std::string cmd = "pdftotext '" + pdf + "' '" + root + "/out.txt'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = platform::readFile(root + "/out.txt").value_or("");
  EXPECT_NE(text.find("Prüfprotokoll"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("WZ-0815"), std::string::npos) << text.substr(0, 400);  // the first appliance's ID
}

// These fail before LibreOffice is started at all.
TEST_F(PrintTest, AFailedPrintOrConversionSaysErrAndKeepsTheReport) {
  platform::makeDirs(root + "/Ordner.pdf");
  struct Case {
    const char* what;
    std::string args;
    std::string env;
  } cases[] = {
      {"target folder missing", "/c " + data + " " + form + " " + root + "/fehlt/x.pdf", ""},
      {"target is a folder", "/c " + data + " " + form + " " + root + "/Ordner.pdf", ""},
      {"no printer at all", "/w " + data + " " + form, "CUPS_SERVER=" + root + "/nocups.sock"},
      {"printer choice cancelled", "/W " + data + " " + form, "CUPS_SERVER=" + root + "/nocups.sock"},
      {"unknown queue", "/c " + data + " " + form + " Drucker_im_Keller", "CUPS_SERVER=" + root + "/nocups.sock"},
  };
  for (const auto& c : cases) {
    platform::removeFile(root + "/~auto.001");
    EXPECT_EQ(run(c.args, c.env), 1) << c.what;  // a failed job ends with 1
    EXPECT_EQ(result(), "ERR") << c.what << "\n" << errText;
    EXPECT_NE(errText.find("MsgBox: MS-Word kann nicht ausgeführt werden.\\n"), std::string::npos) << c.what << errText;
    EXPECT_TRUE(platform::fileExists(root + "/LX5_Geraeteliste.RTF")) << c.what;
  }
}

}  // namespace
