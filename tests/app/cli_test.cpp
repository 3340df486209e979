// tarnovw run as a person or a script runs it: real processes, real files, private settings.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/test_env.h"

namespace {

const std::string kProgram = std::string(TNV_BIN_DIR) + "/tarnovw";

class CliTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    platform::makeDirs(home + "/.config/tarnovw");
    iniPath = home + "/.config/tarnovw/TARNOVW.INI";
  }
  // Runs the program headless and returns its exit code; standard error goes to errText.
  int run(const std::string& args, const std::string& env = "TARNOVW_UI=headless") {
    std::string errFile = root + "/stderr.txt";
    std::string cmd = "env " + env + " timeout 60 " + kProgram + " " + args + " 2>" + errFile + " </dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(errFile).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dumpText() { return platform::readFile(root + "/tmp/tnvdump.txt").value_or(""); }
  void enableDump(int value) {
    platform::writeFileAtomic(iniPath, "[TARNOVW]\r\nTNVDUMP=" + std::to_string(value) + "\r\n");
  }
  // Waits on the clock (never spinning) until the dump log says what we wait for, at most 20 s.
  bool waitForLog(const std::string& text, size_t count = 1) {
    for (int i = 0; i < 400; ++i) {
      std::string log = dumpText();
      size_t n = 0;
      for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1)) ++n;
      if (n >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Starts the desktop program without arguments (offscreen) beside the test; whatever happens, it
  // does not outlive the test.
  pid_t startDesktop() {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      unsetenv("TARNOVW_UI");
      execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    desktop_ = pid;
    return pid;
  }
  void TearDown() override {
    if (desktop_ > 0) {
      ::kill(desktop_, SIGKILL);
      ::waitpid(desktop_, nullptr, 0);
    }
    PrivateWorld::TearDown();
  }

  std::string iniPath, errText;
  pid_t desktop_ = 0;
};

TEST_F(CliTest, AFormFillWithAMissingDataFileSaysSoAndEnds) {
  EXPECT_EQ(run("-a/nonexistent/x.ps form.frm"), 0);
  EXPECT_NE(errText.find("MsgBox: Die Datei '/nonexistent/x.ps' kann nicht geöffnet werden.\n"), std::string::npos)
      << errText;
}

TEST_F(CliTest, AFormTemplateMustBeAnFrmFile) {
  std::string data = root + "/d.ps";
  platform::writeFileAtomic(data, "VDE0100\r\n");
  std::string form = root + "/form.txt";
  platform::writeFileAtomic(form, "{\\rtf1}");
  EXPECT_EQ(run("-a " + data + " " + form), 0);
  EXPECT_NE(errText.find("MsgBox: Die Datei '" + form + "' kann nicht geöffnet werden."), std::string::npos) << errText;
  EXPECT_FALSE(platform::fileExists(root + "/~auto.001"));
}

TEST_F(CliTest, TheDumpLogHoldsTheBannerAndTheCommandLine) {
  enableDump(1);
  EXPECT_EQ(run("-a/nonexistent/x.ps form.frm"), 0);
  std::string log = dumpText();
  EXPECT_NE(log.find("<.!START!.>\r\n"), std::string::npos);
  EXPECT_NE(log.find("lpCmdLine = <-a/nonexistent/x.ps form.frm>\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("MsgBox: <Die Datei '/nonexistent/x.ps' kann nicht geöffnet werden.>\r\n"), std::string::npos);
}

// The shipped appliance list template filled from the shipped LUXATOR 5 demo file.
class BatchFillTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    data = root + "/Luxator_Lager.pm";
    form = root + "/LX5_Geraeteliste.frm";
    ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Luxator_Lager.pm", data));
    ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/LX5_Geraeteliste.frm", form));
    // A data folder is defined, so no first-start question comes first.
    platform::writeFileAtomic(home + "/.config/tarnovw/HKCU.keys",
                              "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + root + "\"\n1 \"lfn_PP\" \"" +
                                  root + "/\"\n");
  }
  std::string resultFile() { return platform::readFile(root + "/~auto.001").value_or(""); }
  std::string data, form;
};

TEST_F(BatchFillTest, PlainFillWritesTheReportAndOk) {
  EXPECT_EQ(run("-p " + data + " " + form), 0);
  std::string report = platform::readFile(root + "/LX5_Geraeteliste.RTF").value_or("");
  EXPECT_NE(report.find("Stapler-Ladeger\\'e4t"), std::string::npos) << errText;
  EXPECT_NE(report.find("L-4713"), std::string::npos);
  EXPECT_EQ(resultFile(), "OK\r\n-p " + data + " " + form);
  EXPECT_EQ(errText.find("MsgBox"), std::string::npos) << errText;
}

TEST_F(BatchFillTest, CopyToAnRtfTargetAndErrWhenTheCopyFails) {
  std::string target = root + "/copy.rtf";
  EXPECT_EQ(run("-c " + data + " " + form + " " + target), 0);
  EXPECT_EQ(platform::readFile(target).value_or("x"), platform::readFile(root + "/LX5_Geraeteliste.RTF").value_or("y"));
  EXPECT_EQ(resultFile().substr(0, 4), "OK\r\n");

  EXPECT_EQ(run("-c " + data + " " + form + " " + root + "/no/such/folder/copy.rtf"), 0);
  EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n") << errText;
}

TEST_F(BatchFillTest, WordPrintWithoutTheOfficeLibrarysPrintSaysSoAndErr) {
  EXPECT_EQ(run("-w " + data + " " + form), 0);
  EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n");
  EXPECT_NE(errText.find("MsgBox: "), std::string::npos) << errText;
}

// A file named alone, as a file manager passes it ("tarnovw %f"): an absolute path, here below the
// temporary folder, so "/tmp/..." must not be taken for the option "/T".
TEST_F(BatchFillTest, ADataFileNamedAloneOpensAsFromTheOpenButtonWithTheNextStep) {
  std::string pt = root + "/Anlage Keller.PT";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Kalorin_C_Verwaltung.pt", pt));
  EXPECT_EQ(run("'" + pt + "'", "TARNOVW_UI=headless TARNOVW_ANSWERS=Abbrechen"), 0);
  EXPECT_NE(errText.find("MsgBox: W\xc3\xa4hlen Sie den n\xc3\xa4" "chsten Schritt\nAnswer: &Abbrechen\n"), std::string::npos)
      << errText;
  std::string keys = platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("");
  EXPECT_NE(keys.find("\"lfn_PP01\" \"" + pt + "\""), std::string::npos) << keys;
  EXPECT_FALSE(platform::fileExists(root + "/~auto.001"));  // an interactive start, no job
}

TEST_F(BatchFillTest, AFormNamedAloneFillsTheDataFileOpenedFirstWithoutAskingForTheForm) {
  EXPECT_EQ(run(form, "TARNOVW_UI=headless 'TARNOVW_ANSWERS=" + data + "\n" + root + "/bericht.rtf'"), 0);
  // Only the data file and the report were asked for: no template dialog, no next-step question.
  EXPECT_EQ(errText.find("MsgBox: W\xc3\xa4hlen"), std::string::npos) << errText;
  EXPECT_NE(platform::readFile(root + "/bericht.rtf").value_or("").find("L-4713"), std::string::npos) << errText;
  std::string keys = platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("");
  EXPECT_NE(keys.find("\"lfn_RS\" \"" + form + "\""), std::string::npos) << keys;
  EXPECT_NE(keys.find("\"lfn_PP01\" \"" + data + "\""), std::string::npos) << keys;
}

TEST_F(BatchFillTest, AnythingElseNamedAloneChangesNothing) {
  std::string text = root + "/notes.txt", folder = root + "/folder.pt";
  platform::writeFileAtomic(text, "VDE0100\r\n");
  platform::makeDirs(folder);
  // Not alone: two data files are no double click.
  std::string pair = data + "' '" + data;
  for (const std::string& arg : {text, folder, root + "/missing.pt", pair}) {
    EXPECT_EQ(run("'" + arg + "'", "TARNOVW_UI=headless TARNOVW_ANSWERS=Abbrechen"), 0) << arg;
    EXPECT_EQ(errText.find("Answer:"), std::string::npos) << arg << ": " << errText;
    std::string keys = platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("");
    EXPECT_EQ(keys.find("\"lfn_PP01\" \"/"), std::string::npos) << arg << ": " << keys;
  }
}

TEST_F(CliTest, FirstStartAsksForTheDataFolderThroughTheOfficeLibrarysBox) {
  std::string data = root + "/Luxator_Lager.pm";
  std::string form = root + "/LX5_Geraeteliste.frm";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Luxator_Lager.pm", data));
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/LX5_Geraeteliste.frm", form));
  std::string chosen = root + "/Meine Messungen";
  // The box offers the documents folder, then another folder; the person picks another folder,
  // and the box shows again with it before OK.
  EXPECT_EQ(run("-p " + data + " " + form,
                "TARNOVW_UI=headless XDG_DOCUMENTS_DIR=" + home + "/Dokumente 'TARNOVW_ANSWERS=Anderen Pfad auswählen\n" +
                    chosen + "\nok'"),
            0);
  EXPECT_NE(errText.find("MsgBox: Der Pfad für Datendateien wurde noch nicht definiert. Er wird gesetzt auf:\\n\\n" +
                         home + "/Dokumente/VELMARK/TARNOVW\n"),
            std::string::npos)
      << errText;
  EXPECT_NE(errText.find("Er wird gesetzt auf:\\n\\n" + chosen + "\n"), std::string::npos) << errText;
  EXPECT_TRUE(platform::isDirectory(chosen));
  EXPECT_NE(platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("").find("\"datapath\" \"" + chosen + "\""),
            std::string::npos);
}

TEST_F(CliTest, SecondInteractiveStartShowsTheFirstAndABatchJobRunsBeside) {
  enableDump(999);
  platform::writeFileAtomic(home + "/.config/tarnovw/HKCU.keys",
                            "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + root + "\"\n1 \"lfn_PP\" \"" + root +
                                "/\"\n");
  std::string env = "-u TARNOVW_UI QT_QPA_PLATFORM=offscreen";
  pid_t first = startDesktop();
  ASSERT_TRUE(waitForLog("Main window shown\r\n")) << dumpText();

  EXPECT_EQ(run("", env), 0);
  EXPECT_TRUE(waitForLog("Main window shown\r\n", 2)) << "the first instance did not show itself";

  // A batch job is not stopped by the interactive instance.
  std::string data = root + "/d.ps";
  platform::writeFileAtomic(data, "VDE0100\r\n");
  std::string form = root + "/form.frm";
  platform::writeFileAtomic(form, "{\\rtf1}");
  EXPECT_EQ(run("-a " + data + " " + form), 0);
  std::string result = platform::readFile(root + "/~auto.001").value_or("");
  EXPECT_EQ(result, "OK\r\n-a " + data + " " + form);

  // The interactive instance ends cleanly and writes its settings back.
  ::kill(first, SIGTERM);
  int status = 0;
  ::waitpid(first, &status, 0);
  desktop_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("").find("\"comport\" \"1\""),
            std::string::npos);
}

TEST_F(BatchFillTest, ASecondStartWithADataFileHandsItToTheRunningProgram) {
  enableDump(999);
  startDesktop();
  ASSERT_TRUE(waitForLog("Main window shown\r\n")) << dumpText();
  std::string pt = root + "/anlage.pt";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Kalorin_C_Verwaltung.pt", pt));
  EXPECT_EQ(run(pt, "-u TARNOVW_UI QT_QPA_PLATFORM=offscreen"), 0);
  EXPECT_TRUE(waitForLog("Open named file <" + pt + ">\r\n")) << dumpText();
  EXPECT_TRUE(waitForLog("Main window shown\r\n", 2)) << "the running program did not show itself";
}

}  // namespace
