// The office part of the desktop program end to end: the real tarnovw on a virtual X display
// (xvfb-run), its menu dialog watched and worked by the script of TARNOVW_UI_SCRIPT; tnvdde as the
// partner on the program's socket, and the RTF editor of the desktop's MIME database.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "data/table_file.h"
#include "support/test_env.h"

namespace {

const std::string kBin = TNV_BIN_DIR;

class DesktopTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    data_ = root + "/data/";
    platform::makeDirs(data_);
    // The partner's table file waits in the recent data files; the data folder is set, so no
    // first-start question comes.
    table_ = data_ + "Auswahl.pdb";
    data::FieldTable row;
    row.set(1, "eins");
    ASSERT_TRUE(platform::writeFileAtomic(table_, data::tableHeaderLine() + data::tableRow(row) + data::tableRow(row)));
    ASSERT_TRUE(platform::makeDirs(platform::configDir()));
    report_ = data_ + "Mein Bericht.rtf";
    ASSERT_TRUE(platform::writeFileAtomic(report_, "{\\rtf1 Bericht}"));
    ASSERT_TRUE(platform::writeFileAtomic(
        platform::configDir() + "HKCU.keys",
        "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + data_ + "\"\n1 \"lfn_PP\" \"" + data_ +
            "\"\n1 \"lfn_PP01\" \"" + table_ + "\"\n1 \"lfn_RD\" \"" + data_ + "\"\n1 \"lfn_RD01\" \"" + report_ + "\"\n"));
    ASSERT_TRUE(platform::writeFileAtomic(platform::configDir() + "TARNOVW.INI", "[TARNOVW]\r\nTNVDUMP=1\r\n"));
  }
  // Starts the desktop program with the script; the exit code arrives in *code when it ends.
  std::thread start(const std::string& script, int* code, const std::string& args = "") {
    std::string scriptFile = root + "/script.txt";
    std::ofstream(scriptFile) << script;
    std::string cmd = "env -u TARNOVW_UI -u QT_QPA_PLATFORM TARNOVW_UI_SCRIPT='" + scriptFile +
                      "' timeout 240 xvfb-run -a " + kBin + "/tarnovw " + args + " 2>'" + root + "/program.err' </dev/null >/dev/null";
    return std::thread([cmd, code] {
      int status = std::system(cmd.c_str());
      *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
  }
  // Waits on the clock until the file exists (at most 120 s).
  bool waitFor(const std::string& path) {
    for (int i = 0; i < 2400; ++i) {
      if (platform::fileExists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  int tnvdde(const std::string& args, const std::string& out) {
    std::string cmd = "timeout 120 " + kBin + "/tnvdde " + args + " >'" + out + "' 2>>'" + root + "/tnvdde.err'";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string programErr() { return platform::readFile(root + "/program.err").value_or(""); }

  std::string data_, table_, report_;
};

TEST_F(DesktopTest, OpenShowsTheReadingButtonsAndOpen2WaitsForTheTableFile) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string ready = root + "/ready", opened = root + "/opened", waiting = root + "/waiting",
                    done = root + "/done";
  int code = -1;
  std::thread program = start(
      "wait ctl1201\n"
      "absent ctl1252\n"  // ORBELON shows only for its switch or a partner
      "signal " + ready + "\n"
      "wait ctl1252\n"  // the partner's "open"
      "signal " + opened + "\n"
      "wait-file " + waiting + "\n"  // the partner's "open2": a table file is wanted
      "dblclick ctl1260 0\n"
      "wait nextStepDialog\n"
      "answer Abbrechen\n"
      "wait-file " + done + "\n"
      "click ctl2\n",
      &code);
  bool started = waitFor(ready);
  EXPECT_TRUE(started) << programErr();
  if (started) {
    // "open" is answered at once; the menu dialog changes afterwards.
    EXPECT_EQ(tnvdde("execute open", root + "/open.out"), 0);
    EXPECT_TRUE(waitFor(opened)) << programErr();
    // One conversation: "open2", then "?grnum" answers "..." until the user reads the table file.
    const std::string out = root + "/open2.out";
    std::thread partner([&] { EXPECT_EQ(tnvdde("--wait 100000 execute open2 request ?grnum await ?grnum", out), 0); });
    for (int i = 0; i < 2400 && platform::readFile(out).value_or("") != "...\n"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(waiting) << "";
    partner.join();
    EXPECT_EQ(platform::readFile(out).value_or(""), "...\n2\n");
  }
  std::ofstream(done) << "";
  program.join();
  EXPECT_EQ(code, 0) << programErr();

  std::string log = platform::readFile(root + "/tmp/tnvdump.txt").value_or("");
  auto exec = log.find("DDE ServerExecute <open>");
  ASSERT_NE(exec, std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(log.find("DDE ServerExecute OK", exec), std::string::npos);
  EXPECT_NE(log.find("LoadDataFile: table file with 2 rows"), std::string::npos);
}

// A partner reads the values of the file the user has loaded: the count, the kind, and any field of
// any record in the form's code syntax.
TEST_F(DesktopTest, APartnerReadsTheFieldsOfTheLoadedFile) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string file = data_ + "Lager.pm", loaded = root + "/loaded", done = root + "/done";
  ASSERT_TRUE(platform::copyFile(kBin + "/Luxator_Lager.pm", file));
  int code = -1;
  std::thread program = start(
      "wait recordListDialog\n"
      "click allButton\n"  // every appliance
      "answer OK\n"
      "wait nextStepDialog\n"
      "answer Abbrechen\n"
      "signal " + loaded + "\n"
      "wait-file " + done + "\n"
      "click ctl2\n",
      &code, "'" + file + "'");
  if (waitFor(loaded)) {
    const std::string out = root + "/fields.out";
    EXPECT_EQ(tnvdde("request grnum request devid request '#@(27,20) 3' request '#@(27,300) 3' request fname", out), 0);
    EXPECT_EQ(platform::readFile(out).value_or(""), "4\n5\nL-4713\n####\n" + file + "\n");
  }
  std::ofstream(done) << "";
  program.join();
  EXPECT_EQ(code, 0) << programErr();
}

// A report from the menu's recent list opens in the RTF editor that the MIME database names (no
// editor dialog with the one editor), the path handed over as one argument.
TEST_F(DesktopTest, AReportFromTheRecentListOpensInTheDesktopsRtfEditor) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  // The desktop of the test: one RTF editor in its own MIME database, nothing of the machine's.
  const std::string share = home + "/.local/share/", seen = root + "/seen.txt";
  platform::makeDirs(share + "mime");
  platform::makeDirs(share + "applications");
  platform::makeDirs(root + "/bin");
  ASSERT_TRUE(platform::writeFileAtomic(share + "mime/globs2", "50:application/rtf:*.rtf\n"));
  ASSERT_TRUE(platform::writeFileAtomic(share + "applications/rtfedit.desktop",
                                        "[Desktop Entry]\nType=Application\nName=RTF Edit\nExec=rtfedit --open %f\n"
                                        "MimeType=application/rtf;\n"));
  const std::string editor = root + "/bin/rtfedit";
  ASSERT_TRUE(platform::writeFileAtomic(editor, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                    seen + ".tmp' && mv '" + seen + ".tmp' '" + seen + "'\n"));
  ::chmod(editor.c_str(), 0755);
  setenv("XDG_DATA_DIRS", (root + "/nodata").c_str(), 1);
  setenv("PATH", (root + "/bin:" + std::string(std::getenv("PATH"))).c_str(), 1);
  int code = -1;
  std::thread program = start(
      "wait ctl1261\n"
      "expect ctl1261 Mein Bericht.rtf\n"
      "dblclick ctl1261 0\n"
      "wait-file " + seen + "\n"
      "absent editorChoiceDialog\n"
      "click ctl2\n",
      &code);
  program.join();
  EXPECT_EQ(code, 0) << programErr();
  EXPECT_EQ(platform::readFile(seen).value_or(""), "--open\n" + report_ + "\n");
}

}  // namespace
