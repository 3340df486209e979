// The shipped forms filled as a batch job fills them ("tarnovw -a": load, producers, value test,
// report), each against copying the report's bytes measured in the same run:
// - the appliance form 0701_Pruefprotokoll.frm with the value test, 10,000 and 100,000 appliances;
// - the list form LX5_Geraeteliste.frm, 10,000 and 100,000 appliances;
// - the least such a list fill can do with today's record parse (BM_ListFormFloor), for scale.
// Counters: ratio (fill time / copy time, by the wall clock and by CPU time; by the wall clock also
// against a copy that replaces its target as the fill replaces the report), the fill's CPU time
// and its part in the kernel, milliseconds per record, whether the fill stopped (at a limit of the
// form), report bytes, peak memory of the process (ru_maxrss, which only grows: the 100,000 runs
// come last) and the data file's size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_model.h"
#include "data/loading.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "report/batch_fill.h"
#include "report/rtf_escape.h"
#include "report/valuetest/value_test.h"
#include "support/private_folder.h"
#include "ui/headless_host.h"

namespace {

const std::string kSource = TNV_SOURCE_DIR;

// A private world, removed at the end: data files, reports, settings, scratch folders and the
// dump log stay in here.
const std::string& folder() {
  static const std::string& dir = []() -> const std::string& {
    const std::string& d = benchsupport::privateFolder("tnv_shipped_fill_bench");
    setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);
    setenv("TMPDIR", d.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
    platform::makeDirs(d + "/config/tarnovw");
    return d;
  }();
  return dir;
}

std::vector<std::string> lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    if (end > at) out.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// n records cycled from the first `kinds` records of a demo file, each with its own identifier.
std::string dataFile(const std::string& demo, size_t firstRecords, int n) {
  const std::string path = folder() + "/" + std::to_string(n) + "_" + demo;
  if (platform::fileExists(path)) return path;
  auto all = lines(platform::readFile(kSource + "/demodata/" + demo).value_or(""));
  std::string out = all.at(0) + "\r\n";
  for (int i = 0; i < n; ++i) {
    std::string rec = all.at(1 + static_cast<size_t>(i) % firstRecords);
    std::string id = "27,WZ-" + std::to_string(100000 + i);
    size_t at = rec.find(std::string("\0" "27,", 4));
    if (at != std::string::npos) rec.replace(at + 1, rec.find('\0', at + 1) - at - 1, id);
    else rec += id + std::string(1, '\0');
    out += rec + "\r\n";
  }
  platform::writeFileAtomic(path, out);
  return path;
}

// CPU seconds of the process (user and system): under a loaded machine a fairer ratio than the
// wall clock, which counts the time other programs had the processor.
double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The part of it spent in the kernel (writes, page faults, the rename that replaces the report).
// The kernel splits a process's time into user and system time by its clock ticks, so for a fill
// of a few milliseconds this is a rough figure.
double systemSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6;
}

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Copies a file as cp does: read and write in 128 KB pieces.
void copyBytes(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::vector<char> buffer(131072);
  ssize_t n;
  while (in >= 0 && out >= 0 && (n = ::read(in, buffer.data(), buffer.size())) > 0)
    if (::write(out, buffer.data(), static_cast<size_t>(n)) != n) break;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
}

// The same copy as a program that must not leave a half-written file in place writes it: into a
// new file beside the target, renamed over the copy the run before left there. The rename then
// costs what the fill's own replacing rename costs: ext4 allocates and starts writing the new
// file's blocks at a rename that replaces a file, so that a crash leaves the old file or the whole
// new one.
void copyReplacing(const std::string& from, const std::string& to) {
  copyBytes(from, to + ".~tmp");
  ::rename((to + ".~tmp").c_str(), to.c_str());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both references for a report just written, in seconds (the plain copy also in CPU seconds).
struct CopyTimes {
  double copy = 0, copyCpu = 0, replacing = 0;
};
CopyTimes timeCopies(const std::string& report) {
  CopyTimes times;
  const double cpu = cpuSeconds();
  auto start = std::chrono::steady_clock::now();
  copyBytes(report, folder() + "/copy.rtf");
  times.copy = secondsSince(start);
  times.copyCpu = cpuSeconds() - cpu;
  start = std::chrono::steady_clock::now();
  copyReplacing(report, folder() + "/replaced.rtf");
  times.replacing = secondsSince(start);
  return times;
}

// The world of a batch job: the headless host, the producers and the value test installed, the
// job's options fresh.
void prepareBatchJob() {
  static ui::HeadlessHost host({}, nullptr);
  ui::setHost(&host);
  static bool installed = [] {
    report::valuetest::InstallValueTest();
    return true;
  }();
  (void)installed;
  app::session().options = app::StartOptions{};
  app::settings().dataPath = folder() + "/";
}

void fillShippedForm(benchmark::State& state, const std::string& demo, size_t firstRecords, const std::string& form) {
  const int n = static_cast<int>(state.range(0));
  const std::string data = dataFile(demo, firstRecords, n);
  const std::string formCopy = folder() + "/" + form;
  platform::copyFile(kSource + "/templates/" + form, formCopy);
  const std::string report = folder() + "/report.rtf";
  double fillSeconds = 0, copySeconds = 0, fillCpu = 0, copyCpu = 0, fillSystem = 0, replacingSeconds = 0;
  std::uint64_t bytes = 0;
  bool failed = false;
  for (auto _ : state) {
    prepareBatchJob();
    double cpu0 = cpuSeconds(), system0 = systemSeconds();
    auto start = std::chrono::steady_clock::now();
    // A fill that stops at a limit of the form (E21 beyond its number of condition blocks) is
    // timed too: it has to stop within seconds.
    if (!report::RunBatchFill(data, formCopy, report, false)) failed = true;
    const double filled = secondsSince(start);
    fillCpu += cpuSeconds() - cpu0;
    fillSystem += systemSeconds() - system0;
    const CopyTimes copies = timeCopies(report);
    copyCpu += copies.copyCpu;
    state.SetIterationTime(filled);
    fillSeconds += filled;
    copySeconds += copies.copy;
    replacingSeconds += copies.replacing;
    bytes = platform::fileSize(report).value_or(0);
    data::model().clear();
  }
  state.counters["fill_failed"] = failed ? 1 : 0;
  state.counters["ms_per_record"] = fillSeconds * 1e3 / static_cast<double>(n) / static_cast<double>(state.iterations());
  state.counters["ratio_to_copy"] = copySeconds > 0 && !failed ? fillSeconds / copySeconds : 0;
  state.counters["ratio_to_replacing_copy"] =
      replacingSeconds > 0 && !failed ? fillSeconds / replacingSeconds : 0;
  state.counters["cpu_ratio_to_copy"] = copyCpu > 0 ? fillCpu / copyCpu : 0;
  state.counters["fill_cpu_s"] = fillCpu;
  state.counters["fill_system_s"] = fillSystem;
  state.counters["report_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["data_MB"] = static_cast<double>(platform::fileSize(data).value_or(0)) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
}

// The 0701 records of the Doranex demo (the first three), so that no kind choice is asked.
void BM_ApplianceFormWithValueTest(benchmark::State& state) {
  fillShippedForm(state, "Doranex_Werkstatt.ps", 3, "0701_Pruefprotokoll.frm");
}
void BM_ListForm(benchmark::State& state) { fillShippedForm(state, "Luxator_Lager.pm", 4, "LX5_Geraeteliste.frm"); }

// Not a way the program fills: the least a fill of the list form can do with today's load and
// record parse (producers and value test installed), as a yardstick for how far the fill's own
// work can still come down. Per record the eight values the form's repeat block shows (the date
// code as its base field, the result twice: the condition and the value) are looked up, trimmed,
// cut to 40 and escaped, with 57 bytes of the form's own around each, so that the report is as long
// as the fill's; no template is read, no condition or counter code is run. The report is written
// and renamed over the one before as the fill writes it. Counters as the fill's, and the
// milliseconds of the load, the record loop with its writes, and the replacing rename.
void BM_ListFormFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string data = dataFile("Luxator_Lager.pm", 4, n);
  const std::string report = folder() + "/floor.rtf";
  const std::string formBytes = std::string(55, '-') + "\r\n";
  constexpr int kValues[] = {24, 27, 22, 22, 30, 31, 159, 159};
  double fillSeconds = 0, copySeconds = 0, replacingSeconds = 0, loadSeconds = 0, loopSeconds = 0, renameSeconds = 0;
  bool failed = false;
  for (auto _ : state) {
    prepareBatchJob();
    app::session().options.batchDataFile = data;
    auto start = std::chrono::steady_clock::now();
    data::DataModel& model = data::model();
    failed = failed || !data::LoadDataFile(data);
    const double loaded = secondsSince(start);
    platform::ReplacementFile out;
    failed = failed || !out.create(report, ".~part");
    std::string buffer, escaped;
    const long records = static_cast<long>(model.recordCount());
    for (long r = 1; r <= records; ++r) {
      for (int field : kValues) {
        std::string_view value = model.fieldText(r, field).substr(0, 40);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        report::EscapeRtfInto(value, escaped);
        buffer += formBytes;
        buffer += escaped;
      }
      if (buffer.size() >= 65536 || r == records) {
        failed = failed || !platform::writeAllTo(out.fd(), buffer);
        buffer.clear();
      }
    }
    const double looped = secondsSince(start);
    failed = failed || !out.commit(false);
    const double filled = secondsSince(start);
    const CopyTimes copies = timeCopies(report);
    state.SetIterationTime(filled);
    fillSeconds += filled;
    loadSeconds += loaded;
    loopSeconds += looped - loaded;
    renameSeconds += filled - looped;
    copySeconds += copies.copy;
    replacingSeconds += copies.replacing;
    model.clear();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["fill_failed"] = failed ? 1 : 0;
  state.counters["ratio_to_copy"] = copySeconds > 0 && !failed ? fillSeconds / copySeconds : 0;
  state.counters["ratio_to_replacing_copy"] = replacingSeconds > 0 && !failed ? fillSeconds / replacingSeconds : 0;
  state.counters["load_ms"] = loadSeconds * 1e3 / runs;
  state.counters["loop_ms"] = loopSeconds * 1e3 / runs;
  state.counters["rename_ms"] = renameSeconds * 1e3 / runs;
  state.counters["report_MB"] = static_cast<double>(platform::fileSize(report).value_or(0)) / 1e6;
}

}  // namespace

BENCHMARK(BM_ListForm)->Arg(10000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplianceFormWithValueTest)
    ->Arg(10000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListForm)->Arg(100000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFormFloor)
    ->Arg(10000)->Arg(100000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplianceFormWithValueTest)
    ->Arg(100000)->Iterations(1)->Repetitions(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
