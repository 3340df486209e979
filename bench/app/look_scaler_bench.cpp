// The dialog background (2117 x 1482) scaled to common dialog sizes, as a resize drag does at
// every step: the menu dialog, a full-HD window, and the same on a 2x screen.
#include <benchmark/benchmark.h>

#include "app/bitmap_scaler.h"

namespace {

app::Image24 background() {
  app::Image24 image{2117, 1482, {}};
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<std::uint8_t>(i * 7 / 3);
  return image;
}

void ScaleBackground(benchmark::State& state) {
  static const app::Image24 source = background();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(app::ScaleBitmap(source, width, height));
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(ScaleBackground)->Args({640, 420})->Args({1920, 1080})->Args({1280, 840})->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
