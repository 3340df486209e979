// The test station on the desktop: the real program on a virtual X display (xvfb-run), the
// inspector's clicks played through its widgets by TARNOVW_UI_SCRIPT, the tester simulator playing
// an RZTH on a pseudo-terminal.
#include <gtest/gtest.h>

#include "station_run_support.h"

namespace online {
namespace {

class StationDesktop : public StationCli {
 protected:
  int runDesktop(const std::string& device, const std::string& uiScript, const std::string& args,
                 const std::string& env = "") {
    platform::writeFileAtomic(home + "/.config/tarnovw/TARNOVW.INI",
                              "[TARNOVW]\npmode=1\n[PORTS]\nCOM1=" + device + "\n");
    // The inspector, the company and the tester serial are known from an earlier test. A station
    // counts its ports from "USB-COM" (0): the stored 2 is COM1.
    std::string keys = platform::readFile(home + "/.config/tarnovw/HKCU.keys").value_or("");
    if (size_t at = keys.find("\"comport\" \"1\""); at != std::string::npos) keys.replace(at, 13, "\"comport\" \"2\"");
    platform::writeFileAtomic(home + "/.config/tarnovw/HKCU.keys",
                              keys + "1 \"TNAME\" \"Muster\"\n1 \"MCOMP\" \"Pruefstelle Nord\"\n1 \"MSER\" \"73Q40212\"\n");
    platform::writeFileAtomic(tmp + "/ui-script.txt", uiScript);
    std::string err = tmp + "/stderr.txt";
    std::string cmd = "cd '" + tmp + "' && env -u TARNOVW_UI -u QT_QPA_PLATFORM " + env + " HOME='" + home +
                      "' XDG_CONFIG_HOME='" +
                      home + "/.config' TMPDIR='" + tmp + "' XDG_RUNTIME_DIR='" + tmp + "' TARNOVW_PROGRAM_DIR='" + prog +
                      "' TARNOVW_UI_SCRIPT='" + tmp + "/ui-script.txt' timeout 240 xvfb-run -a " +
                      std::string(TNV_BIN_DIR) + "/tarnovw " + args + " 2>'" + err + "' </dev/null >/dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(err).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(StationDesktop, ARzthTestIsWatchedToItsEndSavedAndItsHistoryShown) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  Simulator sim(tmp, {"--online", "rzth", "--repeats", "6", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  int code = runDesktop(sim.device(),
                        "wait stationWindow\n"
                        "expect serial GER-D\n"
                        "expect result0 OK\n"  // the RSL of the tester
                        "expect result OK\n"   // the whole test passed
                        "click exit1\n"        // Speichern
                        "answer OK\n"          // save the changed record
                        "wait recordListDialog\n"
                        "answer OK\n"          // the history: the record just saved
                        "wait stationWindow\n"
                        "expect result OK\n"
                        "click exit0\n",       // Schließen
                        "/i GER-D /B 4711");
  EXPECT_EQ(code, 0) << errText;
  EXPECT_NE(errText.find("ui-script: click exit0"), std::string::npos) << errText;
  auto records = recordsOf(platform::readFile(data + "GER-D.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][3], "0.120 Ohm");
  EXPECT_EQ(records[0][159], "OK");
  EXPECT_EQ(records[0][208], "Muster");
  EXPECT_EQ(records[0][217], "4711");
  EXPECT_TRUE(platform::fileExists(data + "AMS/VDE/4711.vde"));
}

// A German desktop: the station judges "0.120 Ohm" against "<=0.3" as everywhere else. The locale
// is built into the test's folder, as the machine may have none but C installed.
TEST_F(StationDesktop, AGermanLocaleJudgesTheValuesAsAnyOther) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string locales = tmp + "/locales";
  platform::makeDirs(locales);
  if (std::system(("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no German locale can be built here";
  Simulator sim(tmp, {"--online", "rzth", "--repeats", "6", "--interval", "300"});
  ASSERT_FALSE(sim.device().empty());
  int code = runDesktop(sim.device(),
                        "wait stationWindow\n"
                        "expect result0 OK\n"
                        "expect result OK\n"
                        "click exit1\n"
                        "answer OK\n"
                        "wait recordListDialog\n"
                        "answer Abbrechen\n"
                        "wait stationWindow\n"
                        "click exit0\n",
                        "/i GER-D /B 4711", "LOCPATH='" + locales + "' LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8");
  EXPECT_EQ(code, 0) << errText;
  auto records = recordsOf(platform::readFile(data + "GER-D.pm").value_or(""));
  ASSERT_EQ(records.size(), 1u) << errText;
  EXPECT_EQ(records[0][3], "0.120 Ohm");
  EXPECT_EQ(records[0][159], "OK") << errText;
}

}  // namespace
}  // namespace online
