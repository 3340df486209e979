// What the end-to-end runs of the station share: the tester simulator in a process of its own, the
// records of a data file the station wrote, and a station's folders with a valid limits file.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "online/limits_table.h"
#include "online_test_support.h"
#include "platform/clock.h"
#include "platform/files.h"

extern char** environ;

namespace online {
namespace {

// testersim in a process of its own; the first line of its output names its device.
class Simulator {
 public:
  Simulator(const std::string& folder, std::vector<std::string> args) {
    out_ = folder + "/sim.out";
    std::vector<std::string> argv = {std::string(TNV_BIN_DIR) + "/testersim"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, cargv[0], &actions, nullptr, cargv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The device is there once its line is written (a few seconds at most; a loaded machine is given 20).
    for (int i = 0; i < 400 && pid_ > 0; ++i) {
      std::string text = platform::readFile(out_).value_or("");
      if (size_t nl = text.find('\n'); nl != std::string::npos) {
        device_ = text.substr(0, nl);
        break;
      }
      platform::RealClock().sleepMs(50);
    }
  }
  ~Simulator() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& device() const { return device_; }

 private:
  std::string out_, device_;
  pid_t pid_ = -1;
};

// One record line of a data file: field number to value.
std::vector<std::map<int, std::string>> recordsOf(const std::string& file) {
  std::vector<std::map<int, std::string>> out;
  size_t pos = file.find("\r\n");
  while (pos != std::string::npos && pos + 2 < file.size()) {
    size_t end = file.find("\r\n", pos + 2);
    std::string line = file.substr(pos + 2, end - pos - 2);
    std::map<int, std::string> record;
    size_t start = 0;
    for (;;) {
      size_t nul = line.find('\0', start);
      std::string token = line.substr(start, nul - start);
      if (size_t comma = token.find(','); comma != std::string::npos)
        record[std::atoi(token.c_str())] = token.substr(comma + 1);
      if (nul == std::string::npos) break;
      start = nul + 1;
    }
    out.push_back(record);
    pos = end;
  }
  return out;
}

class StationCli : public testing::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    home = tmp + "/home";
    prog = tmp + "/prog/";
    data = tmp + "/data/";
    platform::makeDirs(home + "/.config/tarnovw");
    platform::makeDirs(prog);
    platform::makeDirs(data);
    // A valid limits file (the delivered values) beside the program.
    ASSERT_TRUE(platform::writeFileAtomic(prog + "TARNOVWL1.DAT", encodeLimitsFile(LimitsTable())));
    // A data folder is defined, so the first-start question does not come.
    platform::writeFileAtomic(home + "/.config/tarnovw/HKCU.keys", "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" +
                                                                      data + "\"\n1 \"lfn_PP\" \"" + data + "\"\n1 \"comport\" \"1\"\n");
  }

  int run(const std::string& device, const std::vector<std::string>& script, int pmode = 1,
          const std::string& args = "") {
    platform::writeFileAtomic(home + "/.config/tarnovw/TARNOVW.INI",
                              "[TARNOVW]\npmode=" + std::to_string(pmode) + "\n[PORTS]\nCOM1=" +
                                  (device.empty() ? tmp + "/no-such-tty" : device) + "\n");
    std::string text;
    for (const auto& l : script) text += l + "\n";
    platform::writeFileAtomic(tmp + "/script.txt", text);
    std::string err = tmp + "/stderr.txt";
    std::string cmd = "cd '" + tmp + "' && env TARNOVW_UI=headless HOME='" + home + "' XDG_CONFIG_HOME='" + home +
                      "/.config' TMPDIR='" + tmp + "' XDG_RUNTIME_DIR='" + tmp + "' TARNOVW_PROGRAM_DIR='" + prog +
                      "' TARNOVW_ANSWERS_FILE='" + tmp + "/script.txt' timeout 150 " + std::string(TNV_BIN_DIR) +
                      "/tarnovw " + args + " 2>'" + err + "' </dev/null";
    int status = std::system(cmd.c_str());
    errText = platform::readFile(err).value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The opening of every script: the tester's name, the appliance, the configuration with the
  // company, the tester serial and COM1.
  static std::vector<std::string> opening(const std::string& serial) {
    return {"Muster", "set Fabr.-Nr.=" + serial, "set Auftrag-Nr.=4711", "press Konfiguration",
            "set Firma, Standort:=Prüfstelle Nord", "set Prüfgerät-Seriennummer:=73Q40212",
            "choose Default Schnittstelle:=COM1", "press OK"};
  }
  static void add(std::vector<std::string>& script, std::vector<std::string> more) {
    script.insert(script.end(), more.begin(), more.end());
  }
  static void waits(std::vector<std::string>& script, int n) {
    for (int i = 0; i < n; ++i) script.push_back("wait");
  }

  std::string home, prog, data, errText;
};

}  // namespace
}  // namespace online
