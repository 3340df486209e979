// The settings of one run: the start reads them, the end writes them back. With a value of 1 MB in
// the key file (a damaged or hostile file) a start once took seconds, as every value read parsed
// the whole file again and every value written rewrote it with an fsync. The reference is reading
// and writing the key file's bytes once (what one read at start and one write at the end cost).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "ui/headless_host.h"

namespace {

struct World {
  std::string root, keys;
  World() {
    std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    root = tmp + "/tnv_bench_settings";
    std::string config = root + "/config";
    platform::makeDirs(config + "/tarnovw");
    platform::makeDirs(root + "/data");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    platform::setRegistryFolderForTesting("");
    keys = platform::registry().filePath(platform::RegRoot::CurrentUser);
    std::string big(1 << 20, 'x');
    platform::writeFileAtomic(keys, "[Software\\TNV_TNV\\TARNOVW]\n1 \"datapath\" \"" + root + "/data\"\n1 \"lfn_PP\" \"" +
                                        root + "/data/\"\n1 \"TNAME\" \"" + big + "\"\n");
    static ui::HeadlessHost host(std::vector<std::string>{}, nullptr);
    ui::setHost(&host);
  }
  app::Settings fresh() const {
    app::Settings s;
    s.programDir = root + "/";
    s.iniPath = platform::configDir() + "TARNOVW.INI";
    return s;
  }
};

World& world() {
  static World w;
  return w;
}

void BM_StartAndEndWithA1MBValue(benchmark::State& state) {
  World& w = world();
  int port = 1;
  for (auto _ : state) {
    app::Settings s = w.fresh();
    app::LoadSettingsAtStart(s);
    app::WriteSettingsAtEnd(s, 1 + (port++ % 2));  // a changed value: the files are written
  }
}
BENCHMARK(BM_StartAndEndWithA1MBValue)->Unit(benchmark::kMillisecond);

// Reference: the key file's bytes read once and written once through a temporary file.
void BM_ReadAndWriteTheKeyFileOnce(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    auto text = platform::readFile(w.keys);
    platform::writeFileAtomic(w.keys, *text);
  }
}
BENCHMARK(BM_ReadAndWriteTheKeyFileOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
