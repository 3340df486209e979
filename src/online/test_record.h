// The record under test: the field table of one appliance record (fields 0..550, at most 250
// Windows-1252 characters each), as the decoders, the evaluation and the writer of the on-line
// test see it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace data {
struct FieldTable;
}

namespace online {

class TestRecord {
 public:
  static constexpr int kFieldCount = 551;
  static constexpr size_t kMaxLength = 250;

  // The text of a field; "" for a field without text or outside 0..550.
  const std::string& get(int field) const;
  bool hasText(int field) const { return !get(field).empty(); }
  // Sets a field (cut to 250 characters); returns whether its text changed.
  bool set(int field, std::string_view text);
  bool clear(int field) { return set(field, {}); }
  void clearAll();

  // The leading number of a field (see readLeadingNumber); nullopt when it does not read.
  std::optional<double> number(int field) const;

  // Exchange with the data layer's field table (a record loaded from or given to a data file).
  void copyFrom(const data::FieldTable& table);
  void copyTo(data::FieldTable& table) const;

 private:
  std::array<std::string, kFieldCount> fields_;
};

// The leading number of a text as limits and values are read here: blanks are skipped, then the
// longest run of digits, '-', '.' and ',' (at most 19 characters) is taken, commas read as
// points. nullopt when that run is no number.
std::optional<double> readLeadingNumber(std::string_view text);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A text written in this source file (UTF-8) as the Windows-1252 bytes that fields hold.
std::string ansi(std::string_view utf8);

}  // namespace online
