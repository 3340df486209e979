// "--help" and "--version" of the real program: printed on standard output, exit code 0, and
// nothing started (no settings written, no instance lock, no window even with a display).
#include <sys/wait.h>

#include "support/test_env.h"

namespace {

const std::string kProgram = std::string(TNV_BIN_DIR) + "/tarnovw";

class UsageTest : public testenv::PrivateWorld {
 protected:
  int run(const std::string& args) {
    std::string outFile = root + "/stdout.txt";
    std::string cmd = "timeout 20 " + kProgram + " " + args + " >" + outFile + " 2>&1 </dev/null";
    int status = std::system(cmd.c_str());
    out = platform::readFile(outFile).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out;
};

TEST_F(UsageTest, InformationOptionsPrintAndEndWithoutStartingAnything) {
  struct Case {
    const char* args;
    const char* starts;
  } cases[] = {
      {"--version", "tarnovw 10.0 ("},
      {"--help", "Usage: tarnovw [DATAFILE | FORM.frm]\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 0) << c.args;
    EXPECT_EQ(out.rfind(c.starts, 0), 0u) << c.args << ": " << out;
    EXPECT_FALSE(platform::fileExists(home + "/.config/tarnovw/HKCU.keys")) << c.args;
    EXPECT_FALSE(platform::fileExists(root + "/tmp/tnvdump.txt")) << c.args;
  }
}

TEST_F(UsageTest, AnInformationOptionAmongOtherArgumentsIsNoRequest) {
  // "--help" is only a request when it stands alone; in a job it is a file name like any other.
  run("-a/nonexistent/x.ps --help");
  EXPECT_EQ(out.find("Usage:"), std::string::npos) << out;
}

}  // namespace
