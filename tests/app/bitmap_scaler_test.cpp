/*
 * Checks ScaleBitmap against hand-worked grey images, and checks the order in which
 * BackgroundCache gives up entries. The image helper builds 24-bit test images and grey reads them
 * back, so each case can list its expected output as one grey value per pixel, row by row. Every
 * successful result is also checked for the width and height that were asked for.
 */
#include "app/bitmap_scaler.h"

#include <gtest/gtest.h>

#include "app/background_cache.h"

namespace {

// Each grey value is pushed three times, so the red, green and blue bytes are equal. The width and
// height are stored as given and are not checked against the number of values.
app::Image24 image(int w, int h, std::initializer_list<std::uint8_t> grey) {
  app::Image24 im{w, h, {}};
  for (std::uint8_t v : grey)
    for (int c = 0; c < 3; ++c) im.rgb.push_back(v);
  return im;
}

// Reading only the red byte is enough because every image built by the helper has three equal
// channels.
std::uint8_t grey(const app::Image24& im, int x, int y) { return im.pixel(x, y)[0]; }

TEST(BitmapScaler, EveryPixelIsTheAreaWeightedMeanOfWhatItCovers) {
  struct Case {
    const char* what;
    app::Image24 source;
    int width, height;
    std::vector<std::uint8_t> expected;  // row by row
  };
  // Worked example for the two-thirds case: each output pixel covers 1.5 source pixels, so the
  // first is (0·1 + 90·0.5)/1.5 = 30 and the second is (90·0.5 + 180·1)/1.5 = 150. In the halving
  // case, 227.5 becomes 228, so halves round up.
  const Case cases[] = {
      {"halving averages pairs", image(4, 1, {0, 100, 200, 255}), 2, 1, {50, 228}},
      {"two thirds splits the middle pixel", image(3, 1, {0, 90, 180}), 2, 1, {30, 150}},
      {"doubling repeats each pixel", image(2, 1, {10, 200}), 4, 1, {10, 10, 200, 200}},
      // 2 -> 3: the middle pixel straddles both source pixels half and half.
      {"enlarging shares the straddling pixel", image(2, 1, {0, 200}), 3, 1, {0, 100, 200}},
      {"rows like columns", image(1, 4, {0, 100, 200, 255}), 1, 2, {50, 228}},
      {"to one pixel: the mean of all", image(2, 2, {0, 100, 200, 100}), 1, 1, {100}},
      {"one axis shrinks, the other grows", image(2, 2, {0, 100, 200, 100}), 1, 4, {50, 50, 150, 150}},
      {"same size stays", image(2, 1, {7, 9}), 2, 1, {7, 9}},
  };
  for (const Case& c : cases) {
    auto out = app::ScaleBitmap(c.source, c.width, c.height);
    ASSERT_TRUE(out) << c.what;
    ASSERT_EQ(out->width, c.width);
    ASSERT_EQ(out->height, c.height);
    std::vector<std::uint8_t> got;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) got.push_back(grey(*out, x, y));
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(BitmapScaler, ColoursStayApart) {
  app::Image24 src{2, 1, {255, 0, 0, 0, 0, 255}};
  auto out = app::ScaleBitmap(src, 1, 1);
  ASSERT_TRUE(out);
  // Each channel is averaged on its own: red gives (255+0)/2 = 127.5, which becomes 128, and green
  // stays 0.
  EXPECT_EQ(out->rgb, (std::vector<std::uint8_t>{128, 0, 128}));
}

TEST(BitmapScaler, ZeroHugeAndBrokenSizesGiveNothingInsteadOfFailing) {
  app::Image24 src = image(2, 2, {1, 2, 3, 4});
  EXPECT_FALSE(app::ScaleBitmap(src, 0, 10));
  EXPECT_FALSE(app::ScaleBitmap(src, 10, 0));
  EXPECT_FALSE(app::ScaleBitmap(src, -5, 10));
  EXPECT_FALSE(app::ScaleBitmap(src, 100000, 100000));
  EXPECT_FALSE(app::ScaleBitmap(src, app::kMaxScaledSide + 1, 1));
  EXPECT_FALSE(app::ScaleBitmap(src, 30000, 30000));  // within each side, too many pixels
  EXPECT_FALSE(app::ScaleBitmap(app::Image24{}, 10, 10));
  EXPECT_FALSE(app::ScaleBitmap(app::Image24{4, 4, {1, 2, 3}}, 2, 2));  // pixels missing
  // The side limit itself is still accepted, so the bound is inclusive.
  auto wide = app::ScaleBitmap(src, app::kMaxScaledSide, 1);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->width, app::kMaxScaledSide);
}

// The array's elements only serve as distinct window addresses for keys. A lookup must match both
// the window and the size. The cache holds ten entries, which the size check after the loop and
// the eviction that follows both show.
TEST(BackgroundCache, ReplacesTheWindowsEntryThenTakesFreeOnesThenTheOldest) {
  app::BackgroundCache<int> cache;
  int windows[12];
  cache.store(&windows[0], 100, 50, 1);
  EXPECT_EQ(*cache.find(&windows[0], 100, 50), 1);
  EXPECT_EQ(cache.find(&windows[0], 101, 50), nullptr);
  cache.store(&windows[0], 200, 80, 2);  // a new size replaces the window's entry
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find(&windows[0], 100, 50), nullptr);
  for (int i = 1; i < 10; ++i) cache.store(&windows[i], 10, 10, 10 + i);
  EXPECT_EQ(cache.size(), 10u);
  cache.store(&windows[10], 10, 10, 20);  // full: the oldest (window 0) goes
  EXPECT_EQ(cache.find(&windows[0], 200, 80), nullptr);
  EXPECT_EQ(*cache.find(&windows[10], 10, 10), 20);
  EXPECT_EQ(*cache.find(&windows[1], 10, 10), 11);
  cache.release(&windows[1]);
  EXPECT_EQ(cache.find(&windows[1], 10, 10), nullptr);
  // Because a released slot is free, the eleventh window takes it instead of evicting the oldest
  // live entry, so window 2 survives.
  cache.store(&windows[11], 10, 10, 21);  // the released entry is taken, nobody else goes
  EXPECT_EQ(*cache.find(&windows[2], 10, 10), 12);
  EXPECT_EQ(cache.size(), 10u);
}

}  // namespace
