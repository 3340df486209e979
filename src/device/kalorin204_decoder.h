// The KALORIN 204 sends its memory as a 29696-byte image: a table of record pointers, then the
// stored test records, each with a name, date, time and a list of measurement items of six
// kinds. This decodes an image into the "VDE0204" data file (data kind 9). It reads only inside
// the image, whatever the pointers and lengths in it say.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/data_writer.h"

namespace device {

inline constexpr int k204ImageSize = 29696;  // 0x7400
inline constexpr const char* k204DataType = "VDE0204";
inline constexpr const char* k204DataVersion = "2.01";
inline constexpr long kMaxDataRecords204 = 100000;  // as many as the loader keeps

// The image with 1-based positions; anything outside reads as 0.
class Image204 {
 public:
  explicit Image204(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint8_t at(long pos) const {
    return pos >= 1 && pos <= static_cast<long>(bytes_.size()) && pos <= k204ImageSize
               ? static_cast<std::uint8_t>(bytes_[static_cast<size_t>(pos - 1)])
               : 0;
  }
  long size() const { return static_cast<long>(bytes_.size()) < k204ImageSize ? static_cast<long>(bytes_.size()) : k204ImageSize; }

 private:
  std::string bytes_;
};

// A stored value of three bytes: four BCD digits of a mantissa 0.dddd and an exponent byte.
struct StoredValue {
  double value = 0;
  bool noValue = false;
  bool overRange = false;
};
StoredValue valconv(const Image204& image, long position, bool isLimit);

// The unit a value is written in; a value that reaches `threshold` moves on to `next`.
struct UnitStep {
  const char* unit;
  double divisor;
  int decimals;
  double threshold;  // 0: no further step
  const UnitStep* next;
};
struct ValueEntry {
  int field;
  const UnitStep* step;
  bool isLimit;
};
// Item sizes by kind (0 for a kind that ends the item list).
int itemSize204(int kind);
// The table entry of value position n of an item of kind 1..6; nullptr outside the table.
const ValueEntry* valueEntry204(int kind, int n, bool newFirmware);

// The text of a value in its unit: "12 mOhm", "1.5 Ohm", ">230 V", ">***".
std::string formatValue204(double value, bool overRange, const UnitStep* step);

// Firmware state from the identification reply: after "KALORIN204", the first comma and the
// next comma, two letters A..Y; new is "AS" and later.
bool isNewFirmware204(const std::string& idReply);

// Decodes the image; nullopt when it holds no test record (then no data file is written).
std::optional<data::DataFileWriter> decode204Image(const Image204& image, const std::string& idReply);

}  // namespace device
