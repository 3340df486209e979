/*
 * Turns a KALORIN 204 memory image into data-file records. decode204Image walks the pointer table,
 * readRecord parses the header of each test record, and collectItems groups that record's items by
 * kind. Each item index then becomes one data record that repeats the record's number, name, date
 * and time and carries that index's item of every kind. writeItem converts each value with
 * valconv, takes its field and unit from valueEntry204 and formats it with formatValue204. The
 * firmware state only chooses the fourth value of kind 1.
 */
#include "device/kalorin204_decoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "device/devlog.h"

namespace device {
namespace {

// Resistance: milliohm up to 1 ohm, then ohm with three decimals, from 10 ohm with two.
constexpr UnitStep kOhm2{"Ohm", 1, 2, 0, nullptr};
constexpr UnitStep kOhm3{"Ohm", 1, 3, 10, &kOhm2};
constexpr UnitStep kMilliOhm{"mOhm", 0.001, 0, 1000, &kOhm3};

constexpr UnitStep kV0{"V", 1, 0, 0, nullptr};
constexpr UnitStep kV1{"V", 1, 1, 0, nullptr};
constexpr UnitStep kV2{"V", 1, 2, 0, nullptr};
constexpr UnitStep kS1{"s", 1, 1, 0, nullptr};
constexpr UnitStep kKiloS1{"s", 1000, 1, 0, nullptr};
constexpr UnitStep kMegaOhm1{"MOhm", 1000000, 1, 0, nullptr};
constexpr UnitStep kMilliA1{"mA", 0.001, 1, 0, nullptr};
constexpr UnitStep kMilliA2{"mA", 0.001, 2, 0, nullptr};
constexpr UnitStep kCentiA1{"mA", 0.01, 1, 0, nullptr};
constexpr UnitStep kHz1{"Hz", 1, 1, 0, nullptr};
constexpr UnitStep kKiloV3{"kV", 1000, 3, 0, nullptr};

// Each entry gives the field written for value position n of an item and its unit chain. For a
// limit, valconv ignores the fourth BCD digit.
constexpr ValueEntry kKind1[] = {{11, &kV2, false}, {12, &kMilliOhm, false}, {13, &kS1, false}};
constexpr ValueEntry kKind1LimitNew{17, &kMilliOhm, true};
constexpr ValueEntry kKind1LimitOld{14, &kV2, true};
constexpr ValueEntry kKind2[] = {{21, &kMegaOhm1, false}, {22, &kV0, false}, {23, &kMegaOhm1, true}};
constexpr ValueEntry kKind3[] = {{31, &kMilliA2, false}, {32, &kV1, false}, {33, &kMilliA2, true}};
constexpr ValueEntry kKind4[] = {{41, &kV1, false}, {42, &kHz1, false}, {43, &kS1, false}, {44, &kS1, true}};
constexpr ValueEntry kKind5[] = {
    {51, &kKiloV3, false}, {52, &kMilliA1, false}, {53, &kS1, false}, {54, &kKiloS1, false}, {55, &kCentiA1, true}};
constexpr ValueEntry kKind6[] = {
    {61, &kKiloV3, false}, {62, &kMilliA1, false}, {63, &kS1, false}, {64, &kKiloS1, false}, {65, &kMilliA1, true}};

struct Record {
  int number = 0;
  std::string name, date, time;
  long dataStart = 0, dataEnd = 0;
};

int bcdHigh(std::uint8_t b) { return b >> 4; }
int bcdLow(std::uint8_t b) { return b & 0x0F; }

std::string textOf(const Image204& image, long from, long count, long limit) {
  std::string s;
  for (long i = 0; i < count && from + i <= image.size() && static_cast<long>(s.size()) < limit; ++i) {
    std::uint8_t b = image.at(from + i);
    s.push_back(b < 0x20 ? ' ' : static_cast<char>(b));
  }
  return s;
}

// The record at r holds a number, a 15-bit total length, the name length, the name, then BCD day,
// month, year, hour and minute. Nine bytes plus the name come before the data, so a length of 37
// with an 8-byte name leaves 20 data bytes starting at r + 17.
Record readRecord(const Image204& image, long r) {
  Record rec;
  rec.number = image.at(r);
  long length = ((image.at(r + 1) & 0x7F) << 8) | image.at(r + 2);
  long nameLength = image.at(r + 3);
  rec.name = textOf(image, r + 4, nameLength, 249);
  long d = r + 4 + nameLength;
  std::uint8_t day = image.at(d), month = image.at(d + 1), year = image.at(d + 2);
  char text[64];
  // A year byte from 0x90 up is put in the 1900s and a lower one in the 2000s: 0x95 gives 1995 and
  // 0x07 gives 2007.
  std::snprintf(text, sizeof text, "%d%d.%d%d.%s%d%d", bcdHigh(day), bcdLow(day), bcdHigh(month), bcdLow(month),
                year >= 0x90 ? "19" : "20", bcdHigh(year), bcdLow(year));
  rec.date = text;
  std::uint8_t hour = image.at(d + 3), minute = image.at(d + 4);
  std::snprintf(text, sizeof text, "%d%d:%d%d", bcdHigh(hour), bcdLow(hour), bcdHigh(minute), bcdLow(minute));
  rec.time = text;
  rec.dataStart = r + 9 + nameLength;
  long dataLength = length - nameLength - 9;
  if (dataLength < 0) dataLength = 0;
  rec.dataEnd = rec.dataStart + dataLength;
  // dataEnd is exclusive, so size + 1 lets the data run up to the last image byte and no further.
  if (rec.dataEnd > image.size() + 1) rec.dataEnd = image.size() + 1;
  return rec;
}

// The items of a record's data area by kind (positions in order); the list ends at a kind
// without a size or at the end of the area.
void collectItems(const Image204& image, const Record& rec, std::vector<long> (&items)[7]) {
  // The same lists are reused for every record. A header holds the kind in its high nibble and a
  // text length in its low one, so 0x23 spans 10 + 3 bytes. Kinds without a size stop the scan
  // before they could index items.
  for (auto& list : items) list.clear();
  for (long pos = rec.dataStart; pos < rec.dataEnd;) {
    std::uint8_t header = image.at(pos);
    int kind = header >> 4;
    int size = itemSize204(kind);
    if (size == 0) break;
    items[kind].push_back(pos);
    pos += size + (header & 0x0F);
  }
}

void writeItem(const Image204& image, long pos, int kind, bool newFirmware, data::DataFileWriter& out) {
  int size = itemSize204(kind);
  // An item of size s holds (s - 1) / 3 three-byte values after its header: 4 for kinds 1 and 4, 3
  // for kinds 2 and 3, and 5 for kinds 5 and 6.
  for (int n = 0; n < (size - 1) / 3; ++n) {
    const ValueEntry* entry = valueEntry204(kind, n, newFirmware);
    if (!entry) continue;
    StoredValue v = valconv(image, pos + 1 + 3 * n, entry->isLimit);
    if (v.noValue) continue;
    std::string text = formatValue204(v.value, v.overRange, entry->step);
    Log("data: %d,%s\r\n", entry->field, text.c_str());
    out.field(entry->field, text);
  }
  int textLength = image.at(pos) & 0x0F;
  // The item's text goes to field kind * 10 + 6, which is 26 for kind 2.
  if (textLength) out.field(kind * 10 + 6, textOf(image, pos + size, textLength, textLength));
}

}  // namespace

StoredValue valconv(const Image204& image, long position, bool isLimit) {
  StoredValue out;
  // a and b hold four BCD digits read as 0.dddd, so 0x12 and 0x34 give 0.1234. A non-decimal
  // nibble, or a equal to 0x2D, means no value.
  std::uint8_t a = image.at(position), b = image.at(position + 1), d = image.at(position + 2);
  Log("valconv: %02X %02X %02X isLimit=%d\r\n", a, b, d, isLimit ? 1 : 0);
  int lowDigit = isLimit ? 0 : bcdLow(b);
  if (a == 0x2D || bcdHigh(a) > 9 || bcdLow(a) > 9 || bcdHigh(b) > 9 || lowDigit > 9) {
    Log("valconv: no val\r\n");
    out.noValue = true;
    return out;
  }
  long double mantissa = bcdHigh(a) * 0.1L + bcdLow(a) * 0.01L + bcdHigh(b) * 0.001L + lowDigit * 0.0001L;
  double v = static_cast<double>(mantissa);
  // Bit 5 carries the over-range mark (set when it equals bit 7); for the exponent it stands for
  // bit 6, the sign extension of the exponent.
  out.overRange = ((d >> 5) & 1) == ((d >> 7) & 1);
  // Worked example: d = 0x82 has bits 5 and 7 unequal, so there is no over-range mark, and the
  // exponent is 0x82 - 128 = 2, which turns 0.1234 into 12.34. d = 0x7F copies bit 6 into bit 5
  // and gives an exponent of -1.
  int e = ((d & ~0x20) | (((d >> 6) & 1) << 5)) - 128;
  if (e > 15) {
    out.overRange = true;
    e = 15;
  }
  Log("valconv: v=%lf, exp=%d %s\r\n", v, e, out.overRange ? "OL" : "");
  out.value = v * std::pow(10.0, e);
  return out;
}

int itemSize204(int kind) {
  switch (kind) {
    case 1: return 13;
    case 2: return 10;
    case 3: return 10;
    case 4: return 13;
    case 5: return 16;
    case 6: return 16;
    default: return 0;
  }
}

const ValueEntry* valueEntry204(int kind, int n, bool newFirmware) {
  if (n < 0) return nullptr;
  switch (kind) {
    case 1:
      if (n == 3) return newFirmware ? &kKind1LimitNew : &kKind1LimitOld;
      return n < 3 ? &kKind1[n] : nullptr;
    case 2: return n < 3 ? &kKind2[n] : nullptr;
    case 3: return n < 3 ? &kKind3[n] : nullptr;
    case 4: return n < 4 ? &kKind4[n] : nullptr;
    case 5: return n < 5 ? &kKind5[n] : nullptr;
    case 6: return n < 5 ? &kKind6[n] : nullptr;
    default: return nullptr;
  }
}

std::string formatValue204(double value, bool overRange, const UnitStep* step) {
  // The 0.001 added in the loop lets a value that rounds to just under a threshold still move on
  // to the next step. Past 90000 in the final unit, the text is ">***".
  std::string text = overRange ? ">" : "";
  while (step->next && value / step->divisor + 0.001 >= step->threshold) step = step->next;
  double x = value / step->divisor;
  if (std::fabs(x) > 90000) return text + ">***";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*lf", step->decimals, x);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.size() > 1 && s.back() == '.') s.pop_back();
  }
  // At most five digits: drop decimals from the end (the 204 shows no more).
  int before = 0, after = 0;
  bool afterPoint = false;
  for (char c : s) {
    if (c == '.') afterPoint = true;
    else if (c >= '0' && c <= '9') (afterPoint ? after : before)++;
  }
  // "1234.567" becomes "1234.5". "12345.67" loses both decimals and then its point.
  while (after > 0 && before + after > 5 && s.size() > 1 && s.back() >= '0' && s.back() <= '9') {
    s.pop_back();
    --after;
  }
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (*step->unit) s += std::string(" ") + step->unit;
  return text + s;
}

bool isNewFirmware204(const std::string& idReply) {
  size_t word = idReply.find("KALORIN204");
  if (word == std::string::npos) return false;
  size_t first = idReply.find(',', word);
  if (first == std::string::npos) return false;
  size_t second = idReply.find(',', first + 1);
  if (second == std::string::npos || second + 2 >= idReply.size()) return false;
  char a = idReply[second + 1], b = idReply[second + 2];
  // "AR" counts as old firmware, while "AS" and "BA" count as new. Other characters, or a reply
  // that is too short, count as old.
  if (a < 'A' || a > 'Y' || b < 'A' || b > 'Y') return false;
  return a > 'A' || b >= 'S';
}

std::optional<data::DataFileWriter> decode204Image(const Image204& image, const std::string& idReply) {
  bool newFirmware = isNewFirmware204(idReply);
  std::optional<data::DataFileWriter> out;
  std::vector<long> items[7];
  long dataRecords = 0;
  for (long pos = 1; pos + 1 <= image.size(); pos += 2) {
    std::uint8_t high = image.at(pos);
    if (high == 0) break;
    // Adding 0x7C01 modulo 65536 turns a big-endian pointer into an image position: 0x8400 becomes
    // 1 and 0x8410 becomes 17.
    long r = ((high << 8 | image.at(pos + 1)) + 0x7C01) & 0xFFFF;
    if (r < 1 || r > image.size()) continue;  // a pointer outside the image names no record
    Record rec = readRecord(image, r);
    collectItems(image, rec, items);
    // Data record l+1 takes the (l+1)-th item of every kind.
    for (size_t l = 0;; ++l) {
      bool wrote = false;
      for (int kind = 1; kind <= 6; ++kind) {
        if (l >= items[kind].size()) continue;
        if (!wrote) {
          // The writer is created only with the first data record, so an image without any item
          // returns nullopt.
          if (!out) out.emplace(k204DataType, k204DataVersion, data::ValueText::Oem);
          out->record();
          out->field(3, std::to_string(rec.number));
          out->field(4, rec.name);
          out->field(5, rec.date);
          out->field(6, rec.time);
          out->field(7, std::to_string(l + 1));
          wrote = true;
        }
        writeItem(image, items[kind][l], kind, newFirmware, *out);
      }
      if (!wrote) break;  // (the next record() or bytes() ends the line)
      // A garbled pointer table can name the same area again and again; a data file holds no
      // more records than the loader keeps.
      if (++dataRecords >= kMaxDataRecords204) return out;
    }
  }
  return out;
}

}  // namespace device
