// tarnovw run as a person or a script runs it: real processes, real files, private settings.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/single_instance.h"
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
  // Runs the program headless (in folder `cwd` when given) and returns its exit code; standard
  // error goes to errText.
  int run(const std::string& args, const std::string& env = "TARNOVW_UI=headless", const std::string& cwd = "") {
    std::string errFile = root + "/stderr.txt";
    std::string cmd = (cwd.empty() ? "" : "cd '" + cwd + "' && ") + "env " + env + " timeout 60 " + kProgram + " " +
                      args + " 2>" + errFile + " </dev/null";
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
  EXPECT_EQ(run("-a/nonexistent/x.ps form.frm"), 1);
  EXPECT_NE(errText.find("MsgBox: Die Datei '/nonexistent/x.ps' kann nicht geöffnet werden.\n"), std::string::npos)
      << errText;
}

TEST_F(CliTest, AFormTemplateMustBeAnFrmFile) {
  std::string data = root + "/d.ps";
  platform::writeFileAtomic(data, "VDE0100\r\n");
  std::string form = root + "/form.txt";
  platform::writeFileAtomic(form, "{\\rtf1}");
  EXPECT_EQ(run("-a " + data + " " + form), 1);
  EXPECT_NE(errText.find("MsgBox: Die Datei '" + form + "' kann nicht geöffnet werden."), std::string::npos) << errText;
  EXPECT_EQ(platform::readFile(root + "/~auto.001").value_or(""), "ERR\r\n-a " + data + " " + form);
}

TEST_F(CliTest, TheDumpLogHoldsTheBannerAndTheCommandLine) {
  enableDump(1);
  EXPECT_EQ(run("-a/nonexistent/x.ps form.frm"), 1);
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

  EXPECT_EQ(run("-c " + data + " " + form + " " + root + "/no/such/folder/copy.rtf"), 1);
  EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n") << errText;
}

TEST_F(BatchFillTest, WordPrintWithoutTheOfficeLibrarysPrintSaysSoAndErr) {
  // A program directory whose office library is of a release without the print function.
  EXPECT_EQ(run("-w " + data + " " + form,
                "TARNOVW_UI=headless TARNOVW_PROGRAM_DIR=" + std::string(TNV_OFFICE_WITHOUT_PRINT_DIR)),
            1);
  EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n");
  // The library is there; the message names the function it lacks.
  EXPECT_NE(errText.find("MsgBox: Die Funktion 'MSWordDialogPrint' fehlt in der Datei 'tarnovxls.dll'."),
            std::string::npos)
      << errText;
}

// After a job that succeeded, every kind of failed job in the same folder leaves "ERR" and exit
// code 1, never the "OK" of the run before.
TEST_F(BatchFillTest, AFailedJobAfterASuccessfulOneSaysErr) {
  std::string notData = root + "/notes.ps";
  platform::writeFileAtomic(notData, "no measurements in here\r\n");
  std::string notForm = root + "/letter.frm";
  platform::writeFileAtomic(notForm, "Dear customer,\r\n");
  std::string otherForm = root + "/blocked.frm";
  ASSERT_TRUE(platform::copyFile(form, otherForm));
  platform::makeDirs(root + "/blocked.RTF");  // the report cannot be written: a folder stands there
  std::string twoKinds = root + "/Doranex_Werkstatt.ps";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Doranex_Werkstatt.ps", twoKinds));
  struct Case {
    const char* what;
    std::string args;
    std::string message;
    std::string answers = "";
  } cases[] = {
      {"a data file that is not there", "-p " + root + "/missing.pm " + form, "kann nicht geöffnet werden"},
      {"a refused data file", "-p " + notData + " " + form, "Unzulässige Daten-Datei"},
      {"a form that is not there", "-p " + data + " " + root + "/missing.frm", "kann nicht geöffnet werden"},
      {"a file that is no form", "-p " + data + " " + notForm, "Keine Formulardatei"},
      {"a report that cannot be written", "-p " + data + " " + otherForm, "kann nicht geschrieben werden"},
      {"a send job without its tester", "-ss" + data, "Gerät nicht erkannt"},
      {"a kind choice cancelled", "-p " + twoKinds + " " + form, "Datentyp", "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run("-p " + data + " " + form), 0) << errText;
    ASSERT_EQ(resultFile().substr(0, 4), "OK\r\n");
    EXPECT_EQ(run(c.args, "TARNOVW_UI=headless TARNOVW_ANSWERS=" + c.answers), 1) << errText;
    EXPECT_EQ(resultFile(), "ERR\r\n" + c.args);
    EXPECT_NE(errText.find("MsgBox: "), std::string::npos) << errText;
    EXPECT_NE(errText.find(c.message), std::string::npos) << errText;
  }
}

// When the result file cannot be written (here a folder stands in its place), standard error says
// so, and that the old one could not be removed either.
TEST_F(BatchFillTest, AResultFileThatCannotBeWrittenIsReportedOnStandardError) {
  platform::makeDirs(root + "/~auto.001");
  EXPECT_EQ(run("-p " + data + " " + form), 0);  // the job itself succeeded
  EXPECT_NE(errText.find("Ergebnisdatei '" + root + "/~auto.001' kann nicht geschrieben werden"), std::string::npos)
      << errText;
  EXPECT_NE(errText.find("alte Ergebnisdatei kann nicht gelöscht werden"), std::string::npos) << errText;
}

// A fill never writes its report over its own input: data "kunde.RTF" with form "kunde.frm", or a
// report name that is a link to the data file.
TEST_F(BatchFillTest, AReportThatWouldOverwriteTheDataFileIsRefused) {
  std::string kundeForm = root + "/kunde.frm";
  ASSERT_TRUE(platform::copyFile(form, kundeForm));
  std::string original = platform::readFile(data).value_or("");
  struct Case {
    const char* what;
    std::string dataPath;
    bool link;
  } cases[] = {
      {"the data file has the report's name", root + "/kunde.RTF", false},
      {"the report's name is a link to the data file", root + "/kunde-daten.pm", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::removeFile(root + "/kunde.RTF");
    ASSERT_TRUE(platform::writeFileAtomic(c.dataPath, original));
    if (c.link) {
      ASSERT_EQ(::symlink(c.dataPath.c_str(), (root + "/kunde.RTF").c_str()), 0);
    }
    EXPECT_EQ(run("-p " + c.dataPath + " " + kundeForm), 1);
    EXPECT_NE(errText.find("MsgBox: Die Datei '" + root + "/kunde.RTF' kann nicht geschrieben werden."),
              std::string::npos)
        << errText;
    EXPECT_EQ(platform::readFile(c.dataPath).value_or(""), original);
    EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n");
  }
}

// A batch job started while another runs waits for it, then runs; after a bounded wait it gives up
// with a message and "ERR". The running job is played by the test holding the batch lock.
TEST_F(BatchFillTest, ASecondBatchJobWaitsForTheRunningOne) {
  auto running = std::make_unique<platform::SingleInstance>("TarnovPrevInstanceMutexNameR");
  ASSERT_TRUE(running->acquire());

  EXPECT_EQ(run("-p " + data + " " + form, "TARNOVW_UI=headless TARNOVW_BATCH_WAIT=1"), 1);
  EXPECT_NE(errText.find("MsgBox: Ein anderer Stapelauftrag läuft nach 1 Sekunden Wartezeit noch."), std::string::npos)
      << errText;
  EXPECT_EQ(resultFile().substr(0, 5), "ERR\r\n");
  EXPECT_FALSE(platform::fileExists(root + "/LX5_Geraeteliste.RTF"));

  // Released while the second job waits: it runs then.
  std::string errFile = root + "/stderr2.txt";
  std::string cmd = "env TARNOVW_UI=headless timeout 60 " + kProgram + " -p " + data + " " + form + " 2>" + errFile +
                    " </dev/null; echo $? > " + root + "/exit2.txt";
  std::thread second([cmd] { (void)!std::system(cmd.c_str()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_FALSE(platform::fileExists(root + "/exit2.txt")) << "the second job did not wait";
  running.reset();
  second.join();
  EXPECT_EQ(platform::readFile(root + "/exit2.txt").value_or(""), "0\n");
  EXPECT_EQ(resultFile().substr(0, 4), "OK\r\n");
  EXPECT_TRUE(platform::fileExists(root + "/LX5_Geraeteliste.RTF"));
}

// Names without a folder: data file and form from the current directory, the result file beside
// the data file there; a form that is not there comes from the program directory.
TEST_F(BatchFillTest, NamesWithoutAFolderAreTakenFromTheCurrentDirectory) {
  int code = run("-p Luxator_Lager.pm LX5_Geraeteliste.frm", "TARNOVW_UI=headless", root);
  EXPECT_EQ(code, 0) << errText;
  EXPECT_TRUE(platform::fileExists(root + "/LX5_Geraeteliste.RTF")) << errText;
  EXPECT_EQ(resultFile(), "OK\r\n-p Luxator_Lager.pm LX5_Geraeteliste.frm");

  std::string programDir = root + "/prog";
  platform::makeDirs(programDir);
  ASSERT_TRUE(platform::copyFile(form, programDir + "/Shipped.frm"));
  code = run("-p Luxator_Lager.pm Shipped.frm", "TARNOVW_UI=headless TARNOVW_PROGRAM_DIR=" + programDir, root);
  EXPECT_EQ(code, 0) << errText;
  EXPECT_TRUE(platform::fileExists(programDir + "/Shipped.RTF")) << errText;
  EXPECT_EQ(resultFile(), "OK\r\n-p Luxator_Lager.pm Shipped.frm");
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
    // An absolute path that names no data file or form keeps its old meaning: it may read as an
    // option ("/work/..." as "/w"), so only what was opened is checked, not the exit code.
    run("'" + arg + "'", "TARNOVW_UI=headless TARNOVW_ANSWERS=Abbrechen");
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
  std::string data = root + "/Luxator_Lager.pm";
  std::string form = root + "/LX5_Geraeteliste.frm";
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/Luxator_Lager.pm", data));
  ASSERT_TRUE(platform::copyFile(std::string(TNV_BIN_DIR) + "/LX5_Geraeteliste.frm", form));
  EXPECT_EQ(run("-p " + data + " " + form), 0) << errText;
  std::string result = platform::readFile(root + "/~auto.001").value_or("");
  EXPECT_EQ(result, "OK\r\n-p " + data + " " + form);

  // The interactive instance ends cleanly and writes its settings back.
  ::kill(first, SIGTERM);
  int status = 0;
  ::waitpid(first, &status, 0);
  desktop_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("").find("\"comport\" \"1\""),
            std::string::npos);
}

// A batch job without a display loads none of the desktop's libraries (Qt Widgets, Gui, DBus),
// whether headless is asked for or no display is there; the loader's own trace shows what it loads.
TEST_F(BatchFillTest, AHeadlessBatchJobLoadsNoQtLibrary) {
  for (std::string env : {"TARNOVW_UI=headless LD_DEBUG=libs",
                          "-u TARNOVW_UI -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs"}) {
    EXPECT_EQ(run("-p " + data + " " + form, env), 0);
    EXPECT_EQ(resultFile().substr(0, 4), "OK\r\n") << env;
    EXPECT_NE(errText.find("libc.so"), std::string::npos) << env;  // the trace is there
    EXPECT_EQ(errText.find("libQt6"), std::string::npos) << env;
    EXPECT_EQ(errText.find("libdbus"), std::string::npos) << env;
  }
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
