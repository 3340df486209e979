// The KALORIN 204 download against the simulator with real line pacing at 28800 baud: the wall
// time next to the pure wire time of its bytes (each image byte goes out and comes back as echo,
// 10 bits a byte), and the CPU time the reading thread spends meanwhile. A reader that spun while
// waiting would show a CPU time close to the wall time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/dumplog.h"
#include "app/settings.h"
#include "device/comport.h"
#include "device/kalorin204.h"
#include "device/kalorin204_decoder.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tools/testersim/image_encoder.h"
#include "tools/testersim/simulator.h"
#include "ui/headless_host.h"

namespace {

std::string example() {
  std::ifstream in(std::string(TNV_SOURCE_DIR) + "/tools/testersim/examples/kalorin204.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A private settings folder, so the run never touches the user's; removed at the end.
struct PrivateFolder {
  std::string dir;
  PrivateFolder() {
    char pattern[] = "/tmp/tnv-bench-XXXXXX";
    dir = ::mkdtemp(pattern) ? pattern : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    app::settings().iniPath = platform::configDir() + "TARNOVW.INI";
    app::settings().dataPath = dir + "/";
  }
  ~PrivateFolder() {
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }
};

void Kalorin204PacedDownload(benchmark::State& state) {
  static PrivateFolder folder;
  const std::string& dir = folder.dir;
  ui::HeadlessHost host(std::vector<std::string>{}, nullptr);
  ui::setHost(&host);
  bool withLog = state.range(0) == 1;
  if (withLog) {
    app::dumpLog().setPath(dir + "/tnvdump.txt");
    app::dumpLog().start();
  }
  std::string error;
  testersim::SimOptions opt;
  opt.pace = true;
  testersim::Simulator sim(*testersim::parseDescription(example(), &error), opt);
  if (!sim.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::IniFile(app::settings().iniPath).writeString("PORTS", "COM1", sim.devicePath());
  std::atomic<bool> stop{false};
  std::thread simThread([&] { sim.run(stop); });

  for (auto _ : state) {
    state.PauseTiming();
    auto port = device::Open204Port(0);  // identification and key commands (fixed waits)
    bool present = port && device::Check204Present(port.get());
    state.ResumeTiming();
    int r = present ? device::Read204Memory(port.get(), dir + "/KALO204.BIN", dir + "/data.p2") : -9;
    state.PauseTiming();
    device::PortClose(port);
    if (r != 1) state.SkipWithError("the download failed");
    state.ResumeTiming();
  }
  stop = true;
  simThread.join();
  if (withLog) app::dumpLog().setEnabled(false);
  ui::setHost(nullptr);

  // Every image byte twice on the wire (sent, echoed), the read command, the sum, ">", 4 x 0xFF.
  double wireBytes = 2.0 * device::k204ImageSize + 4 + 1 + 1 + 4;
  state.counters["wire_s"] = wireBytes * 10 / 28800;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * device::k204ImageSize);
}
BENCHMARK(Kalorin204PacedDownload)->Arg(0)->Arg(1)->ArgName("dumplog")->Iterations(1)->Unit(benchmark::kSecond)
    ->UseRealTime();

void Kalorin204Decode(benchmark::State& state) {
  std::string error;
  auto image = testersim::encode204Image(*testersim::parseDescription(example(), &error), false, &error);
  device::Image204 img(*image);
  for (auto _ : state) benchmark::DoNotOptimize(device::decode204Image(img, "KALORIN204,V2.01,AS,1"));
}
BENCHMARK(Kalorin204Decode);

}  // namespace

BENCHMARK_MAIN();
