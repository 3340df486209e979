// Loading a 50 MB file of 100000 appliance records (read, split, the kind of every record, the
// record list filled and taken) and sorting 100000 records by two keys. The reference is reading
// the same file and counting its lines, as `wc -l` does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/session.h"
#include "app/settings.h"
#include "data/data_writer.h"
#include "data/loading.h"
#include "data/record_sort.h"
#include "data/data_model.h"
#include "platform/files.h"
#include "ui/headless_host.h"

namespace {

const std::string& benchFile() {
  static std::string path = [] {
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string p = dir + "/tnv_bench_100000_v2.ps";
    if (platform::fileExists(p)) return p;
    data::DataFileWriter w("VDE0701");
    std::string header(40, '0');
    for (int i = 0; i < 100000; ++i) {
      header[12] = '1';
      w.record()
          .field(2, header)
          .field(22, std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + ".2019")
          .field(24, "Bohrmaschine Typ " + std::to_string(i % 97))
          .field(27, "ID-" + std::to_string(100000 + i))
          .field(28, "Kunde " + std::to_string(i % 311))
          .field(159, i % 17 ? "Passed" : "Failed");
      for (int f = 30; f < 52; ++f) w.field(f, std::to_string((i * f) % 1000) + ",25 MOhm");
      w.field(322, "DIN VDE 0701");
    }
    platform::writeFileAtomic(p, w.bytes());
    return p;
  }();
  return path;
}

void BM_ReadAndCountLines(benchmark::State& state) {
  const std::string& p = benchFile();
  static char buffer[1 << 16];
  for (auto _ : state) {
    FILE* f = std::fopen(p.c_str(), "rb");
    long lines = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) lines += std::count(buffer, buffer + n, '\n');
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_ReadAndCountLines)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State& state) {
  const std::string& p = benchFile();
  ui::HeadlessHost host({}, nullptr);
  ui::setHost(&host);
  for (auto _ : state) {
    int ok = data::LoadDataFile(p);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["records"] = static_cast<double>(data::model().recordCount());
  ui::setHost(nullptr);
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

void BM_SortRecordsTwoKeys(benchmark::State& state) {
  app::session().options.batchDataFile = benchFile();
  ui::HeadlessHost host({}, nullptr);
  ui::setHost(&host);
  data::LoadDataFile(benchFile());
  for (auto _ : state) data::SortRecords(data::model(), {{28, 1}, {22, -1}});
  state.counters["records"] = static_cast<double>(data::model().recordCount());
  ui::setHost(nullptr);
  app::session().options.batchDataFile.clear();
}
BENCHMARK(BM_SortRecordsTwoKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
