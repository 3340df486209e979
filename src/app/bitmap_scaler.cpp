#include "app/bitmap_scaler.h"

#include <new>

namespace app {
namespace {

constexpr std::int64_t kUnit = 4096;  // weight of one whole source pixel along one axis

// One axis: the source line of `from` pixels becomes `to` pixels. Destination pixel i covers the
// source span [i*from/to, (i+1)*from/to), measured in 1/4096 of a source pixel; each source pixel
// it touches counts with the part of it that lies inside the span. An enlarged pixel lies inside
// one source pixel or straddles two, which then share its weight.
struct AxisWeights {
  std::vector<int> first;                // first source pixel of each destination pixel
  std::vector<std::vector<std::int64_t>> weights;  // weights of the source pixels from `first` on
};

AxisWeights weightsFor(int from, int to) {
  AxisWeights w;
  w.first.resize(static_cast<size_t>(to));
  w.weights.resize(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    std::int64_t begin = static_cast<std::int64_t>(i) * from * kUnit / to;
    std::int64_t end = static_cast<std::int64_t>(i + 1) * from * kUnit / to;
    if (end <= begin) end = begin + 1;
    int j = static_cast<int>(begin / kUnit);
    w.first[static_cast<size_t>(i)] = j;
    auto& list = w.weights[static_cast<size_t>(i)];
    for (std::int64_t at = begin; at < end && j < from; ++j) {
      std::int64_t pixelEnd = static_cast<std::int64_t>(j + 1) * kUnit;
      std::int64_t stop = pixelEnd < end ? pixelEnd : end;
      list.push_back(stop - at);
      at = stop;
    }
  }
  return w;
}

Image24 scaleWidth(const Image24& src, int width) {
  Image24 out{width, src.height, std::vector<std::uint8_t>(static_cast<size_t>(width) * src.height * 3)};
  AxisWeights w = weightsFor(src.width, width);
  for (int y = 0; y < src.height; ++y) {
    std::uint8_t* row = &out.rgb[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      std::int64_t sum[3] = {0, 0, 0}, total = 0;
      const auto& list = w.weights[static_cast<size_t>(x)];
      for (size_t k = 0; k < list.size(); ++k) {
        const std::uint8_t* p = src.pixel(w.first[static_cast<size_t>(x)] + static_cast<int>(k), y);
        for (int c = 0; c < 3; ++c) sum[c] += p[c] * list[k];
        total += list[k];
      }
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
    }
  }
  return out;
}

Image24 scaleHeight(const Image24& src, int height) {
  Image24 out{src.width, height, std::vector<std::uint8_t>(static_cast<size_t>(src.width) * height * 3)};
  AxisWeights w = weightsFor(src.height, height);
  const size_t rowBytes = static_cast<size_t>(src.width) * 3;
  std::vector<std::int64_t> sum(rowBytes);
  for (int y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0);
    std::int64_t total = 0;
    const auto& list = w.weights[static_cast<size_t>(y)];
    for (size_t k = 0; k < list.size(); ++k) {
      const std::uint8_t* row = src.pixel(0, w.first[static_cast<size_t>(y)] + static_cast<int>(k));
      for (size_t b = 0; b < rowBytes; ++b) sum[b] += row[b] * list[k];
      total += list[k];
    }
    std::uint8_t* dst = &out.rgb[static_cast<size_t>(y) * rowBytes];
    for (size_t b = 0; b < rowBytes; ++b) dst[b] = static_cast<std::uint8_t>((sum[b] + total / 2) / total);
  }
  return out;
}

bool fits(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= kMaxScaledSide && h <= kMaxScaledSide && w * h <= kMaxScaledPixels;
}

}  // namespace

std::optional<Image24> ScaleBitmap(const Image24& source, int width, int height) {
  if (source.empty() || source.rgb.size() < static_cast<size_t>(source.width) * source.height * 3) return std::nullopt;
  if (!fits(width, height)) return std::nullopt;
  try {
    const bool widthShrinks = width <= source.width;
    const bool heightShrinks = height <= source.height;
    if (width == source.width && height == source.height) return source;
    // The shrinking axis first; with both the same way, across before down.
    if (!widthShrinks && heightShrinks) {
      Image24 tall = height == source.height ? source : scaleHeight(source, height);
      return scaleWidth(tall, width);
    }
    if (!fits(width, source.height)) return std::nullopt;
    Image24 wide = width == source.width ? source : scaleWidth(source, width);
    return height == source.height ? wide : scaleHeight(wide, height);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace app
