// Loading a 50 MB file of 100000 appliance records and sorting them by two keys, each next to its
// reference measured in the same run:
// - the load of a batch job (read, split, the kind of every record, all selected) against reading
//   the same file and counting its lines, as `wc -l` does; with its peak memory above the file size;
// - the load with the record list filled and taken, as the desktop does (for information);
// - the record sort against std::stable_sort of the same keys, extraction included on both sides:
//   the reference finds the two fields in each line with plain string searches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>

#include "app/session.h"
#include "data/data_model.h"
#include "data/data_writer.h"
#include "data/loading.h"
#include "data/record_sort.h"
#include "platform/files.h"
#include "report/form_files.h"
#include "report/valuetest/value_test.h"
#include "support/ratio.h"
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

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return 0;
}

struct Headless {
  ui::HeadlessHost host{std::vector<std::string>{}, nullptr};
  Headless() { ui::setHost(&host); }
  ~Headless() { ui::setHost(nullptr); }
};

void ReadAndCountLines(benchmark::State& state) {
  const std::string& p = benchFile();
  static char buffer[1 << 16];
  for (auto _ : state) {
    benchratio::Stopwatch watch("wc");
    FILE* f = std::fopen(p.c_str(), "rb");
    long lines = 0;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) lines += std::count(buffer, buffer + n, '\n');
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
}

void LoadBatchJob(benchmark::State& state) {
  const std::string& p = benchFile();
  Headless headless;
  app::session().options.batchDataFile = p;
  for (auto _ : state) {
    benchratio::Stopwatch watch("load");
    benchmark::DoNotOptimize(data::LoadDataFile(p));
  }
  // Peak memory of one more load, above what the process held before it.
  data::model().clear();
  std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
  long before = statusKb("VmRSS:");
  data::LoadDataFile(p);
  long peak = statusKb("VmHWM:");
  state.counters["records"] = static_cast<double>(data::model().recordCount());
  state.counters["peak_above_file_MB"] =
      (static_cast<double>(peak - before) * 1024 - static_cast<double>(*platform::fileSize(p))) / 1e6;
  app::session().options.batchDataFile.clear();
}

void LoadWithRecordList(benchmark::State& state) {
  const std::string& p = benchFile();
  Headless headless;
  for (auto _ : state) benchmark::DoNotOptimize(data::LoadDataFile(p));
}

const std::vector<data::SortField> kKeys = {{28, 1}, {22, -1}};

// The reference: the two fields found by plain searches for their tokens, their sort keys, and
// std::stable_sort of the record indexes by them.
void StableSortOfExtractedKeys(benchmark::State& state) {
  Headless headless;
  app::session().options.batchDataFile = benchFile();
  data::LoadDataFile(benchFile());
  data::DataModel& m = data::model();
  for (auto _ : state) {
    benchratio::Stopwatch watch("stable_sort");
    const size_t count = m.recordCount();
    std::vector<double> keys(count * 2);
    for (size_t r = 0; r < count; ++r) {
      std::string_view line = m.recordLine(r), values[2];
      for (size_t at = 0; at < line.size();) {
        size_t end = std::min(line.find('\0', at), line.size());
        std::string_view token = line.substr(at, end - at);
        size_t comma = token.find(',');
        if (comma != std::string_view::npos) {
          int number = 0;
          std::from_chars(token.data(), token.data() + comma, number);
          for (size_t k = 0; k < 2; ++k)
            if (number == kKeys[k].field) values[k] = token.substr(comma + 1);
        }
        at = end + 1;
      }
      for (size_t k = 0; k < 2; ++k) keys[r * 2 + k] = data::sortKey(values[k]);
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      for (size_t k = 0; k < 2; ++k) {
        double ka = keys[a * 2 + k], kb = keys[b * 2 + k];
        if (ka != kb) return kKeys[k].direction < 0 ? ka > kb : ka < kb;
      }
      return false;
    });
    benchmark::DoNotOptimize(order.data());
  }
  app::session().options.batchDataFile.clear();
}

void SortRecordsTwoKeys(benchmark::State& state) {
  Headless headless;
  app::session().options.batchDataFile = benchFile();
  data::LoadDataFile(benchFile());
  for (auto _ : state) {
    benchratio::Stopwatch watch("sort");
    data::SortRecords(data::model(), kKeys);
  }
  state.counters["records"] = static_cast<double>(data::model().recordCount());
  app::session().options.batchDataFile.clear();
}

// The same sort as a batch job runs it: the field producers and the value test's preparation are
// installed, so every record is parsed whole (they may change the keys).
void SortRecordsTwoKeysWithHooks(benchmark::State& state) {
  Headless headless;
  report::valuetest::InstallValueTest();
  app::session().options.batchDataFile = benchFile();
  data::LoadDataFile(benchFile());
  for (auto _ : state) {
    benchratio::Stopwatch watch("sort_hooks");
    data::SortRecords(data::model(), kKeys);
  }
  data::setProducerHook(nullptr);
  data::setValueTestHook(nullptr);
  report::SetValueTestHook(nullptr);
  app::session().options.batchDataFile.clear();
}

BENCHMARK(ReadAndCountLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadBatchJob)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadWithRecordList)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortOfExtractedKeys)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SortRecordsTwoKeys)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SortRecordsTwoKeysWithHooks)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runAndPrintRatios(
      argc, argv,
      {{"load (batch job) / read and count lines", "load", "wc", 3},
       {"record sort / std::stable_sort of the extracted keys", "sort", "stable_sort", 2},
       {"record sort with the producers and value test installed / std::stable_sort", "sort_hooks", "stable_sort", 2}});
}
