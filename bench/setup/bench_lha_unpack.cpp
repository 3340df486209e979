// Unpacking a 50 MB archive of mixed members (text, binary, runs) with the installer's unpacker and
// with lhasa from Debian, in one run. The "lhasa" benchmark runs the lha program on the same
// archive; the ratio of the medians is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "setup/lha_unpack.h"
#include "setup/lha_writer.h"
#include "support/ratio.h"

namespace fs = std::filesystem;

namespace {

// Built on first use of fixture() and kept for the whole run, so both benchmarks unpack the same
// archive; the destructor removes root with everything below it at program end.
struct Fixture {
  std::string root, kit, prog, ref;
  Fixture() {
    root = (fs::temp_directory_path() / "tnv-bench-lha").string();
    fs::remove_all(root);
    kit = root + "/kit/";
    prog = root + "/prog/";
    ref = root + "/ref/";
    fs::create_directories(kit);
    // A fixed seed makes every run write the same archive, so timings from different runs can be
    // compared.
    std::mt19937 rng(42);
    std::string archive;
    static const char* words[] = {"Messung ", "Isolationswiderstand ", "{\\rtf1\\ansi ", "#@(12) ", "\r\n",
                                  "Schutzleiter ", "0,25 MOhm ", "VDE 0701-0702 "};
    std::size_t total = 0;
    // The loop stops once 50 MB is reached, so the last member can overshoot by up to about 4 MB,
    // since each member is 1,000,000 to 3,999,999 bytes.
    for (int i = 0; total < 50u * 1024 * 1024; ++i) {
      std::string data;
      std::size_t size = 1'000'000 + rng() % 3'000'000;
      // Members cycle through word text, random bytes, and runs of 1 to 200 repeats of 'a' to 'd'.
      int kind = i % 3;
      while (data.size() < size) {
        if (kind == 0) data += words[rng() % 8];
        else if (kind == 1) data.push_back(static_cast<char>(rng() & 0xFF));
        else data.append(1 + rng() % 200, static_cast<char>('a' + rng() % 4));
      }
      total += data.size();
      setup::appendFile(archive, {"MEMBER" + std::to_string(i) + ".DAT", data, 0, 0});
    }
    setup::appendEndMarker(archive);
    std::FILE* f = std::fopen((kit + "TARNOVW.001").c_str(), "wb");
    std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
  }
  ~Fixture() { fs::remove_all(root); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Unpack(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    fs::remove_all(f.prog);
    fs::create_directories(f.prog);
    // The Stopwatch is declared before the unpacker, so it also times the unpacker's destruction,
    // but not the folder cleanup above.
    benchratio::Stopwatch watch("unpacker");
    setup::LhaUnpacker u;
    if (u.Unpack(f.kit, f.prog, "TARNOVW.001", false) != 1) state.SkipWithError("unpack failed");
  }
}

void BM_Lhasa(benchmark::State& state) {
  auto& f = fixture();
  // Output is discarded so that only unpacking time, not terminal writes, is compared.
  std::string cmd = "cd '" + f.ref + "' && lha xqf '" + f.kit + "TARNOVW.001' >/dev/null 2>&1";
  for (auto _ : state) {
    fs::remove_all(f.ref);
    fs::create_directories(f.ref);
    benchratio::Stopwatch watch("lhasa");
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("lha failed");
  }
}

BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Lhasa)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Prints the median unpacker time divided by the median lhasa time beside the 0.6 goal; missing
  // either median prints nothing, and the exit status is 0 either way.
  return benchratio::runAndPrintRatios(argc, argv, {{"LHA unpacker / lhasa", "unpacker", "lhasa", 0.6}});
}
