/*
 * Decodes a memory image from the tester into data-file records. The pointer table at the start is
 * read in byte pairs until a zero high byte, and each pointer leads to a record with number, size,
 * name, date and time, followed by items tagged with a kind. Items are grouped by kind, and output
 * row l takes the l-th item of every kind, so one stored record can give several data records.
 * Values are three packed bytes that valueText renders through FormatEngineering, with units from
 * kUnits.
 */
#include "readerc/modelc_decoder.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "data/data_writer.h"
#include "platform/files.h"

namespace readerc {
namespace {

// The row is the item kind and the column the value position. The first null in a row ends that
// kind's values, so rows 0 and 7 give no values.
const char* const kUnits[16][5] = {
    {},
    {"V", "V", "V", "Hz"},
    {"Ohm", "A"},
    {"@", "V", "V", "Ohm", "s"},
    {"@", "A"},
    {"Ohm", "Ohm"},
    {"#"},
    {},
    {"Ohm", "V", "Ohm"},
    {"Ohm", "Ohm", "Ohm"},
    {"K", "%"},
    {"A", "A"},
    {"Ohm", "Ohm"},
    {"Ohm", "Ohm"},
    {"Ohm", "Ohm"},
    {"Ohm-m", "Ohm-m"},
};

const char* const kPrefixes[] = {" n", " m", " ", " k", " M", " G"};

// The transferred bytes with positions from 1; anything past them reads as 0.
class Transfer {
 public:
  // Only a reference is kept, so the string passed in must outlive the Transfer.
  explicit Transfer(const std::string& bytes) : bytes_(bytes) {}
  long size() const { return static_cast<long>(bytes_.size()); }
  std::uint8_t at(long pos) const {
    return pos >= 1 && pos <= size() ? static_cast<std::uint8_t>(bytes_[static_cast<size_t>(pos - 1)]) : 0;
  }

 private:
  const std::string& bytes_;
};

std::string textOf(const Transfer& t, long from, long count) {
  std::string s;
  for (long i = 0; i < count && from + i <= t.size(); ++i) {
    std::uint8_t b = t.at(from + i);
    s.push_back(b < 0x20 ? ' ' : static_cast<char>(b));
  }
  return s;
}

std::string part(const std::string& s, size_t from, size_t count) { return from < s.size() ? s.substr(from, count) : ""; }

}  // namespace

// Out-of-range kinds or positions give nullptr, the same as unused slots, which ends the count in
// valueCountOf.
const char* unitOf(int kind, int n) {
  if (kind < 1 || kind > 15 || n < 0 || n >= 5) return nullptr;
  return kUnits[kind][n];
}

// Kind 3 gives 5 and kind 7 gives 0. An item takes 1 + 3 × this count bytes plus its text.
int valueCountOf(int kind) {
  int n = 0;
  while (unitOf(kind, n)) ++n;
  return n;
}

std::string FormatEngineering(double value) {
  if (!std::isfinite(value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
  }
  // "d.ddde+XX": the four significant digits, rounded as the standard conversion rounds them.
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.3e", std::fabs(value));
  // Example: 0.0123 prints as "1.230e-02", so m is 1230 and e is -2 + 1 = -1.
  int m = (sci[0] - '0') * 1000 + (sci[2] - '0') * 100 + (sci[3] - '0') * 10 + (sci[4] - '0');
  int e = std::atoi(sci + 6) + 1;  // value = 0.M * 10^e
  // prefix indexes kPrefixes and starts at the blank entry; extra collects decades beyond the
  // table and is shown as an E suffix.
  int prefix = 2, extra = 0;
  while (e > 3 && prefix < 5) e -= 3, ++prefix;
  while (e > 3) e -= 3, extra += 3;
  // Steps toward smaller prefixes until a digit stands before the point. Example: for 2e-7, e is
  // -6, and nano is reached with e at 3, giving "200 n".
  while (e < 1 && prefix > 0) {
    if (prefix == 1) {
      // The table has no micro: from milli the next prefix is nano, six decades down. Values
      // between them stay in milli with leading zeros ("0.03 m"), so that they keep their size.
      if (e >= -2) break;
      e += 6, --prefix;
    } else {
      e += 3, --prefix;
    }
  }
  while (e < 1 && prefix == 0) e += 3, extra -= 3;
  // e digits stand before the point and 4 - e after it, so all four digits are printed. With e at
  // -1 in milli, 3000 / 10^5 gives 0.03000.
  int decimals = 4 - e;
  double shown = m / std::pow(10.0, decimals);
  if (value < 0) shown = -shown;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*lf", decimals, shown);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // Example 1e12: the prefixes end at giga with e still 4, so 3 decades move into extra and the
  // text is "1E3 G".
  if (extra != 0) s += "E" + std::to_string(extra);
  return s + kPrefixes[prefix];
}

std::string valueText(std::uint8_t a, std::uint8_t b, std::uint8_t d, const char* unit) {
  std::string u = unit ? unit : "";
  if (u == "@") {
    // The BCD nibbles of b and d form a four-digit count in mA, and byte a follows as a character.
    int current = (b >> 4) * 1000 + (b & 0x0F) * 100 + (d >> 4) * 10 + (d & 0x0F);
    return std::to_string(current) + "mA " + static_cast<char>(a);
  }
  if (u == "#") return std::string{static_cast<char>(a), ':', static_cast<char>(b), ':', static_cast<char>(d)};
  // Non-decimal nibbles in a or b, or a equal to 0x2D, give a single space instead of a value.
  if (a == 0x2D || (a >> 4) > 9 || (a & 0x0F) > 9 || (b >> 4) > 9 || (b & 0x0F) > 9) return " ";
  double mantissa = (a >> 4) * 0.1 + (a & 0x0F) * 0.01 + (b >> 4) * 0.001 + (b & 0x0F) * 0.0001;
  // The low nibble and the top bit of d give the exponent: d = 0x81 gives 1, so a = 0x12 and b =
  // 0x34 give 0.1234 × 10 = 1.234. Any of bits 0x70 set puts '>' in front.
  int e = (d & 0x8F) - 128;
  bool over = (d & 0x70) != 0;
  return (over ? ">" : "") + FormatEngineering(mantissa * std::pow(10.0, e)) + u;
}

int DecodeModelCImageToBytes(const std::string& bytes, std::string& fileBytes) {
  fileBytes.clear();
  Transfer t(bytes);
  bool any = false;
  data::DataFileWriter out(kModelCDataType, kModelCDataVersion, data::ValueText::Oem);
  std::vector<long> items[16];
  long dataRecords = 0;
  for (long pos = 1; pos + 1 <= t.size(); pos += 2) {
    std::uint8_t high = t.at(pos);
    if (high == 0) break;
    // Adding 0x7300 modulo 0x10000 is the same as subtracting 0x8D00, which turns the tester
    // address into an image offset.
    long offset = ((high << 8 | t.at(pos + 1)) + 0x7300) & 0xFFFF;
    // Number, size and name-length bytes must all lie inside the transfer. Otherwise the whole
    // decode returns -3 with no bytes.
    if (offset + 3 >= t.size()) return -3;
    long r = offset + 1;  // the record's first byte
    int number = t.at(r);
    // The size is 15 bits plus 2. dataEnd below works out to r + size.
    long size = (((t.at(r + 1) & 0x7F) << 8) | t.at(r + 2)) + 2;
    long nameLength = t.at(r + 3);
    std::string name = textOf(t, r + 4, nameLength < 249 ? nameLength : 249);
    long d = r + 4 + nameLength;
    auto digit2 = [&](long p, const char* sep) {
      std::uint8_t x = t.at(p);
      return std::to_string(x >> 4) + std::to_string(x & 0x0F) + sep;
    };
    // Day, month and year are BCD bytes. A year byte of 0x90 or more is read as 19xx, so 0x95
    // gives 1995 and 0x05 gives 2005.
    std::string date = digit2(d, ".") + digit2(d + 1, ".") + (t.at(d + 2) >= 0x90 ? "19" : "20") + digit2(d + 2, "");
    std::string time = digit2(d + 3, ":") + digit2(d + 4, "");
    long dataStart = r + 9 + nameLength;
    // Never before dataStart, and clamped to one past the last transferred byte.
    long dataEnd = dataStart + (size - nameLength - 9 > 0 ? size - nameLength - 9 : 0);
    if (dataEnd > t.size() + 1) dataEnd = t.size() + 1;

    for (auto& list : items) list.clear();
    // Each item start is recorded by kind, and a kind of 0 ends the record. Example: header 0x32
    // is kind 3 with 2 text bytes, so the next item starts 1 + 15 + 2 = 18 bytes on.
    for (long p = dataStart; p < dataEnd;) {
      std::uint8_t header = t.at(p);
      int kind = header >> 4;
      if (kind == 0) break;
      items[kind].push_back(p);
      p += 3 * valueCountOf(kind) + 1 + (header & 0x0F);
    }

    // Row l writes one data record for the l-th item of each kind. The loop ends at the first row
    // where no kind has an item left.
    for (size_t l = 0;; ++l) {
      bool wrote = false;
      for (int kind = 1; kind <= 15; ++kind) {
        if (l >= items[kind].size()) continue;
        long item = items[kind][l];
        if (!wrote) {
          out.record();
          // The name is split into fields 3 to 7 at 6, 9, 11 and 14 characters. Fields 8 and 9
          // hold the stored number and the 1-based row.
          out.field(1, date).field(2, time).field(3, name.substr(0, 6));
          if (name.size() > 6) out.field(4, part(name, 6, 3));
          if (name.size() > 9) out.field(5, part(name, 9, 2));
          if (name.size() > 11) out.field(6, part(name, 11, 3));
          if (name.size() > 14) out.field(7, part(name, 14, std::string::npos));
          out.field(8, std::to_string(number)).field(9, std::to_string(l + 1));
          wrote = any = true;
        }
        int n = valueCountOf(kind);
        for (int m = 0; m < n; ++m) {
          long v = item + 1 + 3 * m;
          // Value m goes to field kind × 10 + m + 1 and the text to kind × 10 + 7, so kind 3 fills
          // fields 31 to 35 and 37.
          out.field(kind * 10 + m + 1, valueText(t.at(v), t.at(v + 1), t.at(v + 2), unitOf(kind, m)));
        }
        int textLength = t.at(item) & 0x0F;
        if (textLength) out.field(kind * 10 + 7, textOf(t, item + 3 * n + 1, textLength));
      }
      if (!wrote) break;
      // The cap counts across all stored records, and the outer loop stops as well.
      if (++dataRecords >= kMaxDataRecordsC) break;
    }
    if (dataRecords >= kMaxDataRecordsC) break;
  }
  if (!any) return 0;
  fileBytes = out.bytes();
  return 1;
}

int DecodeModelCImage(const std::string& transfer, const std::string& dataFile) {
  std::string bytes;
  int r = DecodeModelCImageToBytes(transfer, bytes);
  if (r != 1) return r;
  return platform::writeFileAtomic(dataFile, bytes) ? 1 : -3;
}

}  // namespace readerc
