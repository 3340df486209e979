// Scaling the dialog look's pictures: 24-bit images, each axis on its own, every destination pixel
// the area-weighted mean of the source pixels it covers (fixed point, 4096 per source pixel).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace app {

// A 24-bit picture, rows top to bottom, three bytes per pixel (red, green, blue), no padding.
struct Image24 {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  bool empty() const { return width <= 0 || height <= 0; }
  const std::uint8_t* pixel(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The largest picture the scaler makes (about 120 MB); a window larger than this paints its
// background stretched directly.
inline constexpr std::int64_t kMaxScaledPixels = 40'000'000;
inline constexpr int kMaxScaledSide = 32767;

// The picture scaled to width x height. An axis that shrinks is scaled before one that grows, so the
// picture in between never gets larger than it must. Nothing (the caller draws the picture
// stretched instead) for an empty source, a zero or negative size, a size above the limits, or
// when memory runs out.
std::optional<Image24> ScaleBitmap(const Image24& source, int width, int height);

}  // namespace app
