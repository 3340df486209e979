// The KALORIN 204 against the simulator with real line pacing (the simulator keeps every byte on
// the wire for its 10 bits at the line's rate, on absolute deadlines):
// - the whole download job (identification, key commands, presence, memory, sum) next to the wire
//   time of the bytes it waits for plus the waits the tester's protocol prescribes (500 ms before
//   each command, the 200 ms drain after the identification line, 100 ms before the rate switch);
//   the ratio is printed at the end;
// - the memory transfer alone next to the wire time of its bytes, with and without the dump log;
// - the same transfer run by a bare echo loop (poll, read, write, nothing else) against the same
//   simulator: what it takes beyond the wire time is the pseudo-terminal's own round trips, which
//   no program avoids; the job is also printed against the wire time, waits and those round trips.
// The CPU time the reading thread spends shows that it sleeps while it waits.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/dumplog.h"
#include "device/bare_echo_line.h"
#include "device/command_frame.h"
#include "app/settings.h"
#include "device/comport.h"
#include "device/kalorin204.h"
#include "device/kalorin204_decoder.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "support/private_folder.h"
#include "tools/testersim/image_encoder.h"
#include "tools/testersim/simulator.h"
#include "support/ratio.h"
#include "ui/headless_host.h"

namespace {

std::string example() {
  std::ifstream in(std::string(TNV_SOURCE_DIR) + "/tools/testersim/examples/kalorin204.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A private settings folder, so the run never touches the user's; removed at the end.
struct PrivateSettings {
  benchsupport::PrivateFolder folder{"tnv-bench"};
  std::string dir = folder.path();
  PrivateSettings() {
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    app::settings().iniPath = platform::configDir() + "TARNOVW.INI";
    app::settings().dataPath = dir + "/";
  }
};

// Seconds on the wire for n bytes at a rate (10 bits a byte).
double wire(double bytes, int rate) { return bytes * 10 / rate; }

constexpr int kCommandRate = 9600, kTransferRate = 28800;
const char* const kKeyCommands[] = {"SWITCH0!PC", "TASTE0!DOWN", "TASTE0!DOWN", "TASTE0!DOWN",
                                    "TASTE0!DOWN", "TASTE0!START", "TASTE0!DOWN"};

// What the job cannot do faster: the prescribed waits, and the bytes it has to wait for on the
// wire (the identification command and its answer, the presence answer, the memory with its
// echoes, the read command, the sum and its confirmation). The key commands go out during the
// waits and cost no extra time.
double jobFloorSeconds(const std::string& idLine) {
  double waits = (1 + std::size(kKeyCommands)) * 0.5 + 0.2 + 0.1;
  double bytes9600 = std::string("IDN0?$XX\r").size() + idLine.size() + 1;
  double bytes28800 = 1 + 12 + 4 + 2.0 * device::k204ImageSize + 1 + 1;
  return waits + wire(bytes9600, kCommandRate) + wire(bytes28800, kTransferRate);
}

struct SimulatorRun {
  testersim::Simulator sim;
  std::atomic<bool> stop{false};
  std::thread thread;
  // The example tester, every byte paced at the line's rate.
  SimulatorRun() : sim(*testersim::parseDescription(example(), nullptr), pacedOptions()) {}
  static testersim::SimOptions pacedOptions() {
    testersim::SimOptions opt;
    opt.pace = true;
    return opt;
  }
  bool start(std::string* error) {
    if (!sim.start(error)) return false;
    platform::IniFile(app::settings().iniPath).writeString("PORTS", "COM1", sim.devicePath());
    thread = std::thread([this] { sim.run(stop); });
    return true;
  }
  ~SimulatorRun() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

void Kalorin204DownloadJob(benchmark::State& state) {
  static PrivateSettings folder;
  const std::string& dir = folder.dir;
  ui::HeadlessHost host(std::vector<std::string>{}, nullptr);
  ui::setHost(&host);
  std::string error;
  SimulatorRun run;
  if (!run.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    benchratio::Stopwatch watch("job");
    auto port = device::Open204Port(0);
    bool present = port && device::Check204Present(port.get());
    int r = present ? device::Read204Memory(port.get(), dir + "/KALO204.BIN", dir + "/data.p2") : -9;
    device::PortClose(port);
    if (r != 1) state.SkipWithError("the download failed");
  }
  ui::setHost(nullptr);
  double floor = jobFloorSeconds(device::Kalorin204IdReply());
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) benchratio::add("job_floor", floor);
  state.counters["wire_and_waits_s"] = floor;
}
BENCHMARK(Kalorin204DownloadJob)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

void Kalorin204PacedDownload(benchmark::State& state) {
  static PrivateSettings folder;
  const std::string& dir = folder.dir;
  ui::HeadlessHost host(std::vector<std::string>{}, nullptr);
  ui::setHost(&host);
  bool withLog = state.range(0) == 1;
  if (withLog) {
    app::dumpLog().setPath(dir + "/tnvdump.txt");
    app::dumpLog().start();
  }
  std::string error;
  SimulatorRun run;
  if (!run.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto port = device::Open204Port(0);  // identification and key commands (fixed waits)
    bool present = port && device::Check204Present(port.get());
    state.ResumeTiming();
    int r;
    {
      benchratio::Stopwatch watch(withLog ? "transfer_dumplog" : "transfer");
      r = present ? device::Read204Memory(port.get(), dir + "/KALO204.BIN", dir + "/data.p2") : -9;
    }
    state.PauseTiming();
    device::PortClose(port);
    if (r != 1) state.SkipWithError("the download failed");
    state.ResumeTiming();
  }
  if (withLog) app::dumpLog().setEnabled(false);
  ui::setHost(nullptr);

  // Every image byte twice on the wire (sent, echoed), the read command, the sum, ">", 4 x 0xFF.
  double wireBytes = 2.0 * device::k204ImageSize + 4 + 1 + 1 + 4;
  state.counters["wire_s"] = wireBytes * 10 / 28800;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * device::k204ImageSize);
}
BENCHMARK(Kalorin204PacedDownload)->Arg(0)->Arg(1)->ArgName("dumplog")->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

// The read command, every image byte and its echo, the sum and its answer.
constexpr double kBareTransferBytes = 4 + 2.0 * device::k204ImageSize + 1 + 1;

void Kalorin204BareEchoTransfer(benchmark::State& state) {
  static PrivateSettings folder;
  std::string error;
  SimulatorRun run;
  if (!run.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const double wireSeconds = wire(kBareTransferBytes, kTransferRate);
  const double floor = jobFloorSeconds(device::Kalorin204IdReply());
  for (auto _ : state) {
    double seconds = benchline::bareEchoTransfer(run.sim.devicePath(), device::commandFrame("TASTE0!START"));
    if (seconds < 0) {
      state.SkipWithError("the bare transfer failed");
      break;
    }
    state.SetIterationTime(seconds);
    benchratio::add("bare_transfer", seconds);
    benchratio::add("job_floor_with_round_trips", floor + (seconds - wireSeconds));
  }
  state.counters["wire_s"] = wireSeconds;
}
BENCHMARK(Kalorin204BareEchoTransfer)->Iterations(3)->Unit(benchmark::kSecond)->UseManualTime();

void Kalorin204Decode(benchmark::State& state) {
  std::string error;
  auto image = testersim::encode204Image(*testersim::parseDescription(example(), &error), false, &error);
  device::Image204 img(*image);
  for (auto _ : state) benchmark::DoNotOptimize(device::decode204Image(img, "KALORIN204,V2.01,AS,1"));
}
BENCHMARK(Kalorin204Decode);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runAndPrintRatios(
      argc, argv,
      {{"204 download job / wire time plus prescribed waits", "job", "job_floor", 1.05},
       {"204 memory transfer / the same by a bare echo loop on the same line", "transfer", "bare_transfer", 1.05},
       {"204 download job / wire time, prescribed waits and the line's round trips", "job", "job_floor_with_round_trips",
        1.05}});
}
