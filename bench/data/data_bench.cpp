// Loading a 50 MB file of 100000 appliance records and sorting them by two keys, each next to its
// reference measured in the same run:
// - the load of a batch job (read, split, the kind of every record, all selected) against reading
//   the same file and counting its lines, as `wc -l` does; with its peak memory above the file size;
// - the load with the record list filled and taken, as the desktop does (for information);
// - the record sort against std::stable_sort of the same keys, extraction included on both sides:
//   the reference finds the two fields in each line with plain string searches; with the
//   producers installed also on the same fields as LUXATOR 5 records;
// - one record parse with the producers and the value test installed, per kind of record (no
//   reference: nanoseconds a record).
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

// The appliance records of the 0701 family, or (lx5) the same fields as LUXATOR 5 records, whose
// producers leave the sort keys alone.
const std::string& benchFile(bool lx5 = false) {
  static std::string paths[2];
  std::string& path = paths[lx5];
  if (!path.empty()) return path;
  std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  path = dir + (lx5 ? "/tnv_bench_100000_lx5.pm" : "/tnv_bench_100000_v2.ps");
  if (platform::fileExists(path)) return path;
  data::DataFileWriter w(lx5 ? "VDE0LX5" : "VDE0701", lx5 ? "2.10" : "");
  std::string header(40, '0');
  for (int i = 0; i < 100000; ++i) {
    header[12] = '1';
    w.record();
    if (!lx5) w.field(2, header);
    w.field(22, std::to_string(1 + i % 28) + "." + std::to_string(1 + i % 12) + ".2019")
        .field(24, "Bohrmaschine Typ " + std::to_string(i % 97))
        .field(27, "ID-" + std::to_string(100000 + i))
        .field(28, "Kunde " + std::to_string(i % 311))
        .field(159, i % 17 ? "Passed" : "Failed");
    for (int f = 30; f < 52; ++f) w.field(f, std::to_string((i * f) % 1000) + ",25 MOhm");
    if (!lx5) w.field(322, "DIN VDE 0701");
  }
  platform::writeFileAtomic(path, w.bytes());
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

// The 0701 records by customer and date; the LUXATOR 5 records by date and a measured value (the
// value test may copy the order's customer into field 28 of those, so that key needs a parse).
const std::vector<data::SortField>& keysFor(bool lx5) {
  static const std::vector<data::SortField> appliance = {{28, 1}, {22, -1}}, luxator = {{22, -1}, {33, 1}};
  return lx5 ? luxator : appliance;
}

// The reference: the two fields found by plain searches for their tokens, their sort keys, and
// std::stable_sort of the record indexes by them.
void StableSortOfExtractedKeys(benchmark::State& state) {
  Headless headless;
  const bool lx5 = state.range(0) == 1;
  app::session().options.batchDataFile = benchFile(lx5);
  data::LoadDataFile(benchFile(lx5));
  data::DataModel& m = data::model();
  const auto& sortFields = keysFor(lx5);
  for (auto _ : state) {
    benchratio::Stopwatch watch(lx5 ? "stable_sort_lx5" : "stable_sort");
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
            if (number == sortFields[k].field) values[k] = token.substr(comma + 1);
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
        if (ka != kb) return sortFields[k].direction < 0 ? ka > kb : ka < kb;
      }
      return false;
    });
    benchmark::DoNotOptimize(order.data());
  }
  app::session().options.batchDataFile.clear();
}

void SortRecordsTwoKeys(benchmark::State& state) {
  Headless headless;
  const bool lx5 = state.range(0) == 1;
  app::session().options.batchDataFile = benchFile(lx5);
  for (auto _ : state) {
    // Each sort starts from the file's order, as in a batch job: a sorted table would be walked in
    // its new order, all over the image, while the reference walks it in file order.
    state.PauseTiming();
    data::LoadDataFile(benchFile(lx5));
    state.ResumeTiming();
    benchratio::Stopwatch watch(lx5 ? "sort_lx5" : "sort");
    data::SortRecords(data::model(), keysFor(lx5));
  }
  state.counters["records"] = static_cast<double>(data::model().recordCount());
  app::session().options.batchDataFile.clear();
}

// The same sort as a batch job runs it: the field producers and the value test's preparation are
// installed. The 0701 family's producer may rewrite any field (an older-layout record moves its
// whole data block), so each record is parsed whole; the LUXATOR 5's leaves the keys alone, so
// they are read from the lines.
void SortRecordsTwoKeysWithHooks(benchmark::State& state) {
  Headless headless;
  const bool lx5 = state.range(0) == 1;
  report::valuetest::InstallValueTest();
  app::session().options.batchDataFile = benchFile(lx5);
  for (auto _ : state) {
    // Each sort starts from the file's order, as in a batch job: a sorted table would be walked in
    // its new order, all over the image, while the reference walks it in file order.
    state.PauseTiming();
    data::LoadDataFile(benchFile(lx5));
    state.ResumeTiming();
    benchratio::Stopwatch watch(lx5 ? "sort_hooks_lx5" : "sort_hooks");
    data::SortRecords(data::model(), keysFor(lx5));
  }
  data::setProducerHook(nullptr);
  data::setValueTestHook(nullptr);
  report::SetValueTestHook(nullptr);
  app::session().options.batchDataFile.clear();
}

// One record parse with the producers and the value test installed, as every fill, sort and record
// list parses (for information, no reference): the 0701 records above (29 fields, the appliances'
// producer moving an older-layout record), the LUXATOR 5 ones, and the LUXATOR 5 demo records of the
// list form (8 fields). Each iteration parses the next record.
void ParseRecordWithHooks(benchmark::State& state) {
  Headless headless;
  report::valuetest::InstallValueTest();
  const std::string path = state.range(0) == 2 ? std::string(TNV_SOURCE_DIR) + "/demodata/Luxator_Lager.pm"
                                               : benchFile(state.range(0) == 1);
  app::session().options.batchDataFile = path;
  data::LoadDataFile(path);
  data::DataModel& m = data::model();
  const size_t count = m.recordCount();
  size_t r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.parseRecord(r));
    if (++r == count) r = 0;
  }
  state.counters["records"] = static_cast<double>(count);
  data::setProducerHook(nullptr);
  data::setValueTestHook(nullptr);
  report::SetValueTestHook(nullptr);
  app::session().options.batchDataFile.clear();
}

BENCHMARK(ReadAndCountLines)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadBatchJob)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadWithRecordList)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortOfExtractedKeys)->Arg(0)->Arg(1)->ArgName("lx5")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SortRecordsTwoKeys)->Arg(0)->Arg(1)->ArgName("lx5")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(SortRecordsTwoKeysWithHooks)->Arg(0)->Arg(1)->ArgName("lx5")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ParseRecordWithHooks)->Arg(0)->Arg(1)->Arg(2)->ArgName("records")->Iterations(1000000)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runAndPrintRatios(
      argc, argv,
      {{"load (batch job) / read and count lines", "load", "wc", 3},
       {"record sort / std::stable_sort of the extracted keys", "sort", "stable_sort", 2},
       {"record sort, LUXATOR 5 records / std::stable_sort of the extracted keys", "sort_lx5", "stable_sort_lx5", 2},
       {"record sort with the producers and value test installed, 0701 records (parsed whole) / std::stable_sort",
        "sort_hooks", "stable_sort", 2},
       {"record sort with the producers and value test installed, LUXATOR 5 records / std::stable_sort", "sort_hooks_lx5",
        "stable_sort_lx5", 2}});
}
