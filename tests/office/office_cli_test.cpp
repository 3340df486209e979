// tnvdde against the real program: a hidden headless tarnovw serves the partner on its socket.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/test_env.h"

namespace {

const std::string kBin = TNV_BIN_DIR;

class TnvddeTest : public testenv::PrivateWorld {
 protected:
  void SetUp() override {
    PrivateWorld::SetUp();
    platform::makeDirs(home + "/.config/tarnovw");
    platform::writeFileAtomic(home + "/.config/tarnovw/TARNOVW.INI", "[TARNOVW]\r\nTNVDUMP=1\r\n");
    // The program, hidden and headless; "/h" ends it after 10 s unless a partner closes it first.
    program_ = ::fork();
    if (program_ == 0) {
      setenv("TARNOVW_UI", "headless", 1);
      std::string err = root + "/program.err";
      if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(127);
      ::execl((kBin + "/tarnovw").c_str(), "tarnovw", "/h", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait on the clock until the program serves its socket.
    for (int i = 0; i < 800 && !platform::fileExists(root + "/run/tnvdde/TARNOVW.sock"); ++i)  // up to 20 s
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  void TearDown() override {
    if (program_ > 0 && ::waitpid(program_, nullptr, WNOHANG) == 0) {
      ::kill(program_, SIGTERM);
      ::waitpid(program_, nullptr, 0);
    }
    PrivateWorld::TearDown();
  }
  // Runs tnvdde with the arguments; its standard output goes to out, the exit code is returned.
  int tnvdde(const std::string& args, std::string* out) {
    std::string file = root + "/tnvdde.out";
    std::string cmd = "timeout 30 " + kBin + "/tnvdde " + args + " >" + file + " 2>>" + root + "/tnvdde.err";
    int status = std::system(cmd.c_str());
    *out = platform::readFile(file).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int programExit() {
    int status = 0;
    ::waitpid(program_, &status, 0);
    program_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string dump() { return platform::readFile(root + "/tmp/tnvdump.txt").value_or(""); }

  pid_t program_ = -1;
};

TEST_F(TnvddeTest, APartnerDrivesTheRunningProgram) {
  std::string out;
  EXPECT_EQ(tnvdde("request grnum request runmode request devid", &out), 0);
  EXPECT_EQ(out, "0\n0\n \n");
  EXPECT_EQ(tnvdde("execute open2 request ?grnum request \"'grnum\"", &out), 0);
  EXPECT_EQ(out, "...\n'0\n");
  // Another application's name is ignored: no server answers.
  EXPECT_EQ(tnvdde("--service EXCEL request grnum", &out), 2);
  // Without application and topic the program answers.
  EXPECT_EQ(tnvdde("--any-service --no-topic --table request runmode", &out), 0);
  EXPECT_EQ(out, "0\n");
  EXPECT_EQ(tnvdde("request Kaffee", &out), 1);
  EXPECT_EQ(tnvdde("execute open", &out), 0);
  EXPECT_EQ(tnvdde("execute close", &out), 0);
  EXPECT_EQ(programExit(), 0);

  std::string log = dump();
  // "open" is acknowledged before the program acts on it.
  auto exec = log.find("DDE ServerExecute <open>");
  ASSERT_NE(exec, std::string::npos) << log;
  EXPECT_NE(log.find("DDE ServerExecute OK", exec), std::string::npos);
  EXPECT_NE(log.find("DDE ServerInitiate app=<EXCEL>"), std::string::npos);
  EXPECT_NE(log.find("DDE ServerRequest: <Kaffee> LW:0x1"), std::string::npos);
  std::string err = platform::readFile(root + "/program.err").value_or("");
  EXPECT_NE(err.find("MsgBox: DDE - Falsches Thema: 'Kaffee'"), std::string::npos) << err;
}

TEST_F(TnvddeTest, CloseHEndsOnlyAHiddenProgramAndItsSocketGoesWithIt) {
  std::string out;
  EXPECT_EQ(tnvdde("execute close_h", &out), 0);
  EXPECT_EQ(programExit(), 0);
  EXPECT_FALSE(platform::fileExists(root + "/run/tnvdde/TARNOVW.sock"));
  EXPECT_EQ(tnvdde("request grnum", &out), 2);
}

}  // namespace
