// The scaled dialog backgrounds: one picture per window for the size it was last painted at, in a
// cache of ten entries. Repainting at the same size never scales again; a new size replaces the
// window's entry; a new window takes a free entry or, when all are taken, the oldest one.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace app {

template <typename Picture>
class BackgroundCache {
 public:
  static constexpr size_t kEntries = 10;

  // The picture of a window at exactly this size, or null.
  const Picture* find(const void* window, int width, int height) const {
    for (const Entry& e : entries_)
      if (e.window == window && e.width == width && e.height == height && e.picture) return &*e.picture;
    return nullptr;
  }

  // Stores the picture of a window and size, replacing the window's old entry, else taking a free
  // entry, else dropping the oldest one.
  const Picture& store(const void* window, int width, int height, Picture picture) {
    Entry* slot = nullptr;
    for (Entry& e : entries_)
      if (e.window == window) slot = &e;
    if (!slot)
      for (Entry& e : entries_)
        if (!e.window) {
          slot = &e;
          break;
        }
    if (!slot) {
      slot = &entries_[0];
      for (Entry& e : entries_)
        if (e.stamp < slot->stamp) slot = &e;
    }
    *slot = Entry{window, width, height, ++clock_, std::move(picture)};
    return *slot->picture;
  }

  // A window is gone: its picture is released.
  void release(const void* window) {
    for (Entry& e : entries_)
      if (e.window == window) e = Entry{};
  }

  size_t size() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.window ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    const void* window = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t stamp = 0;
    std::optional<Picture> picture;
  };
  std::array<Entry, kEntries> entries_{};
  std::uint64_t clock_ = 0;
};

}  // namespace app
