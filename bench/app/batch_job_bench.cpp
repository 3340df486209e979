// A one-record batch job of the real program (a form fill of the shipped list form from a data file
// holding the first record of the shipped LUXATOR 5 demo), headless with private settings, next to
// starting `true`: what a script pays per job. Both are started the same way (posix_spawn), and
// the ratio of the medians is printed at the end.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/ratio.h"

extern char** environ;

namespace {

const std::string kBin = TNV_BIN_DIR;

struct Job {
  std::string root, data, form;
  std::vector<std::string> env;
  Job() {
    char pattern[] = "/tmp/tnv-bench-job-XXXXXX";
    root = ::mkdtemp(pattern) ? pattern : "/tmp";
    data = root + "/one.pm";
    form = root + "/LX5_Geraeteliste.frm";
    std::string demo = platform::readFile(kBin + "/Luxator_Lager.pm").value_or("");
    // The header line and the first record line.
    size_t first = demo.find("\r\n");
    size_t second = first == std::string::npos ? std::string::npos : demo.find("\r\n", first + 2);
    platform::writeFileAtomic(data, demo.substr(0, second == std::string::npos ? demo.size() : second + 2));
    platform::copyFile(kBin + "/LX5_Geraeteliste.frm", form);
    platform::makeDirs(root + "/home/.config/tarnovw");
    platform::makeDirs(root + "/tmp");
    platform::writeFileAtomic(root + "/home/.config/tarnovw/HKCU.keys",
                              "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + root + "\"\n");
    env = {"HOME=" + root + "/home", "XDG_CONFIG_HOME=" + root + "/home/.config",
           "XDG_RUNTIME_DIR=" + root + "/tmp", "TMPDIR=" + root + "/tmp", "TARNOVW_UI=headless",
           "PATH=/usr/bin:/bin"};
  }
  ~Job() { std::system(("rm -rf '" + root + "'").c_str()); }
};

int spawnAndWait(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  e.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, a[0], nullptr, nullptr, a.data(), e.data()) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first start of a fresh settings folder asks for the data folder; one job before the timing
// answers it, as a script's first run would.
Job& job() {
  static Job j;
  static bool warm = spawnAndWait({kBin + "/tarnovw", "-a", j.data, j.form}, j.env) >= 0;
  (void)warm;
  return j;
}

void StartTrue(benchmark::State& state) {
  for (auto _ : state) {
    benchratio::Stopwatch watch("true");
    spawnAndWait({"/bin/true"}, job().env);
  }
}

void OneRecordBatchJob(benchmark::State& state) {
  Job& j = job();
  for (auto _ : state) {
    benchratio::Stopwatch watch("job");
    if (spawnAndWait({kBin + "/tarnovw", "-a", j.data, j.form}, j.env) != 0) state.SkipWithError("job failed");
  }
  if (platform::readFile(j.root + "/~auto.001").value_or("").rfind("OK", 0) != 0)
    state.SkipWithError("the job did not report OK");
}

BENCHMARK(StartTrue)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(OneRecordBatchJob)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runAndPrintRatios(argc, argv, {{"one-record batch job / true", "job", "true", 10}});
}
