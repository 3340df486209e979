// Figures that the benchmarks print as a ratio to their reference measured in the same run: every
// benchmark adds the wall time of each iteration, and the program prints medians and ratios at the
// end (the machine may be shared and loaded, so medians, never means).
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

inline std::map<std::string, std::vector<double>>& samples() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

inline void add(const std::string& name, double seconds) { samples()[name].push_back(seconds); }

inline double median(const std::string& name) {
  auto v = samples()[name];
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Times one iteration's work into the named samples.
class Stopwatch {
 public:
  explicit Stopwatch(std::string name) : name_(std::move(name)), start_(std::chrono::steady_clock::now()) {}
  ~Stopwatch() { add(name_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count()); }

 private:
  std::string name_;
  std::chrono::steady_clock::time_point start_;
};

// "what: 12.3 ms against reference 4.5 ms = 2.73 (goal at most 3)".
inline void printRatio(const char* what, const std::string& ours, const std::string& reference, double goal) {
  double a = median(ours), b = median(reference);
  if (a <= 0 || b <= 0) return;
  std::printf("%s: median %.1f ms against %.1f ms = %.2f (goal at most %.2f)\n", what, a * 1e3, b * 1e3, a / b, goal);
}

struct Ratio {
  const char* what;
  std::string ours, reference;
  double goal;
};

// The main program of a benchmark that ends with its ratios.
inline int runAndPrintRatios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto& r : ratios) printRatio(r.what, r.ours, r.reference, r.goal);
  benchmark::Shutdown();
  return 0;
}

}  // namespace benchratio
