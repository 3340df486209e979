/*
 * Builds the memory images of the KALORIN 204 and KALORIN C from a TesterDescription. Each record
 * becomes a header (number, 15-bit length, name, date, time) followed by its items. An item is one
 * byte holding kind and text length, then a fixed count of 3-byte values, then up to 15 characters
 * of text. layOut writes the pointer table and places the records; the models differ in value
 * counts, exponent byte, stored length and pointer bias.
 */
#include "tools/testersim/image_encoder.h"

#include "readerc/modelc_decoder.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace testersim {
namespace {

// bcd2(4, 7) is 0x47; both digits are expected in 0..9.
unsigned char bcd2(int hi, int lo) { return static_cast<unsigned char>(hi << 4 | lo); }

// Mantissa digits (0..9999) and exponent with value = 0.dddd * 10^e, 0.1 <= 0.dddd < 1.
void normalise(double x, int& digits, int& e) {
  // Zero and negative values are stored as zero; no sign is kept.
  if (x <= 0) {
    digits = 0;
    e = 0;
    return;
  }
  // x = 123.4 gives floor(log10) 2, e 3, m 0.1234, digits 1234; x = 0.99996 rounds to 10000, which
  // becomes 1000 with e 1, that is 0.1000 * 10^1.
  e = static_cast<int>(std::floor(std::log10(x))) + 1;
  long double m = x / std::pow(10.0L, e);
  digits = static_cast<int>(std::lround(static_cast<double>(m * 10000)));
  if (digits >= 10000) {
    digits = (digits + 5) / 10;
    ++e;
  }
  if (digits < 1000) {  // log10 rounding at a power of ten
    digits *= 10;
    --e;
  }
}

// Four digits as two BCD bytes, high first: 1234 gives 0x12 0x34.
std::string mantissaBytes(int digits) {
  std::string s;
  s += static_cast<char>(bcd2(digits / 1000, digits / 100 % 10));
  s += static_cast<char>(bcd2(digits / 10 % 10, digits % 10));
  return s;
}

int itemSize204(int kind) {
  static const int sizes[] = {0, 13, 10, 10, 13, 16, 16};
  return kind >= 1 && kind <= 6 ? sizes[kind] : 0;
}

// The header is 9 bytes plus the name: the number's low byte, the length high byte first with bit
// 7 cleared, the name length, the name, 3 date bytes and 2 time bytes.
void putRecordHeader(std::string& rec, const StoredRecord& r, int length15) {
  rec += static_cast<char>(r.number & 0xFF);
  rec += static_cast<char>((length15 >> 8) & 0x7F);
  rec += static_cast<char>(length15 & 0xFF);
  rec += static_cast<char>(r.name.size());
  rec += r.name;
  rec.append(reinterpret_cast<const char*>(r.date), 3);
  rec.append(reinterpret_cast<const char*>(r.time), 2);
}

// Fifteen characters at most, since the length goes into the low nibble of the item byte.
std::string itemText(const Item& item) { return item.text.substr(0, 15); }

// The pointer table and the records laid out from the record area on.
bool layOut(const std::vector<std::string>& records, std::string& image, int imageSize, int pointerBias,
            int* lastOffset, std::string* error) {
  size_t n = records.size();
  size_t start = kRecordAreaOffset;
  // The records start at 0x300 unless the table with its end pair and 16 more bytes is larger: 400
  // records need 818 bytes, so they start at 818.
  if (2 * n + 2 + 16 > start) start = 2 * n + 2 + 16;
  size_t offset = start;
  for (size_t i = 0; i < n; ++i) {
    // Each record must leave at least one byte after it within the image.
    if (offset + records[i].size() + 1 > static_cast<size_t>(imageSize)) {
      if (error) *error = "the records do not fit into the tester's memory";
      return false;
    }
    // A pointer is the offset plus the bias, modulo 65536, written high byte first; unused table
    // entries stay zero because both callers zero-fill the image, and that ends the table.
    unsigned pointer = static_cast<unsigned>(offset + pointerBias) & 0xFFFF;
    image[2 * i] = static_cast<char>(pointer >> 8);
    image[2 * i + 1] = static_cast<char>(pointer & 0xFF);
    image.replace(offset, records[i].size(), records[i]);
    *lastOffset = static_cast<int>(offset);
    offset += records[i].size();
  }
  return true;
}

}  // namespace

// Takes (size - 1) / 3: kind 1 (13 bytes) gives 4 values, kind 2 (10) gives 3, kind 5 (16) gives
// 5, kind 7 gives 0.
int valueCount204(int kind) { return itemSize204(kind) ? (itemSize204(kind) - 1) / 3 : 0; }

std::string encodeValue204(const ValueSpec& v) {
  switch (v.kind) {
    // No value and a nominal both give the same fixed three bytes; raw and character values are
    // copied as given.
    case ValueSpec::Kind::NoValue: return std::string("\x2D\x00\x00", 3);
    case ValueSpec::Kind::Raw:
    case ValueSpec::Kind::Chars: return std::string(reinterpret_cast<const char*>(v.raw), 3);
    case ValueSpec::Kind::Nominal: return std::string("\x2D\x00\x00", 3);
    case ValueSpec::Kind::Number: break;
  }
  int digits, e;
  normalise(v.number, digits, e);
  // Exponents above 15 are clamped to 15 and those below -32 give zero, so e + 128 lies in
  // 96..143.
  if (e > 15) e = 15;
  if (e < -32) {
    digits = 0;
    e = 0;
  }
  unsigned char d = static_cast<unsigned char>(e + 128);  // bit 5 equals bit 6 here, bit 7 differs
  // 123.4 gives the bytes 0x12 0x34 0x83; over range flips bit 5, making the last byte 0xA3.
  if (v.overRange) d ^= 0x20;
  return mantissaBytes(digits) + static_cast<char>(d);
}

std::optional<std::string> encode204Image(const TesterDescription& desc, bool emptyMemory, std::string* error) {
  std::string image(k204ImageBytes, '\0');
  if (emptyMemory) return image;
  std::vector<std::string> records;
  for (const auto& r : desc.records) {
    std::string data;
    for (const auto& item : r.items) {
      int count = valueCount204(item.kind);
      if (!count) {
        if (error) *error = "the 204 has no item kind " + std::to_string(item.kind);
        return std::nullopt;
      }
      if (static_cast<int>(item.values.size()) > count) {
        if (error) *error = "item kind " + std::to_string(item.kind) + " holds " + std::to_string(count) + " values";
        return std::nullopt;
      }
      std::string text = itemText(item);
      // The kind goes in the high nibble and the text length in the low one: kind 2 with 5
      // characters gives 0x25.
      data += static_cast<char>(item.kind << 4 | static_cast<int>(text.size()));
      for (int n = 0; n < count; ++n)
        data += n < static_cast<int>(item.values.size()) ? encodeValue204(item.values[n]) : encodeValue204(ValueSpec{});
      data += text;
    }
    std::string rec;
    putRecordHeader(rec, r, static_cast<int>(9 + r.name.size() + data.size()));
    records.push_back(rec + data);
  }
  int last = 0;
  // A pointer P addresses image byte (P + 0x7C01) mod 65536, counted from 1.
  if (!layOut(records, image, k204ImageBytes, 0x83FF + 1, &last, error)) return std::nullopt;
  return image;
}

// The encoder writes values in the units the reader decodes them with: one table for both.
const char* unitC(int kind, int n) { return readerc::unitOf(kind, n); }

int valueCountC(int kind) { return readerc::valueCountOf(kind); }

std::string encodeValueC(const ValueSpec& v, const char* unit, std::string* error) {
  std::string u = unit ? unit : "";
  switch (v.kind) {
    case ValueSpec::Kind::NoValue: return std::string("\x2D\x00\x00", 3);
    case ValueSpec::Kind::Raw:
    case ValueSpec::Kind::Chars: return std::string(reinterpret_cast<const char*>(v.raw), 3);
    case ValueSpec::Kind::Nominal: {
      std::string s(1, static_cast<char>(v.raw[0]));
      return s + mantissaBytes(v.nominal);
    }
    case ValueSpec::Kind::Number: break;
  }
  // A plain number cannot go where the unit asks for a nominal current or characters; the caller
  // stops on the message.
  if (u == "@" || u == "#") {
    if (error) *error = "a number where the tester keeps a nominal current or characters";
    return std::string("\x2D\x00\x00", 3);
  }
  int digits, e;
  // 0.05 gives digits 500 and the bytes 0x05 0x00 0x80.
  if (v.number < 0.1) {  // small values keep exponent 0 with leading zeros in the mantissa
    digits = static_cast<int>(std::lround(v.number * 10000));
    e = 0;
  } else {
    normalise(v.number, digits, e);
  }
  if (e > 15) e = 15;
  // The exponent sits in the low nibble with bit 7 set: 123.4 gives 0x12 0x34 0x83, or 0x93 over
  // range.
  unsigned char d = static_cast<unsigned char>(0x80 | e);
  if (v.overRange) d |= 0x10;
  return mantissaBytes(digits) + static_cast<char>(d);
}

std::optional<ModelCImage> encodeModelCImage(const TesterDescription& desc, std::string* error) {
  ModelCImage out;
  std::vector<std::string> records;
  for (const auto& r : desc.records) {
    std::string data;
    for (const auto& item : r.items) {
      int count = valueCountC(item.kind);
      if (static_cast<int>(item.values.size()) > count) {
        if (error) *error = "item kind " + std::to_string(item.kind) + " holds " + std::to_string(count) + " values";
        return std::nullopt;
      }
      std::string text = itemText(item);
      data += static_cast<char>(item.kind << 4 | static_cast<int>(text.size()));
      for (int n = 0; n < count; ++n) {
        std::string why;
        data += encodeValueC(n < static_cast<int>(item.values.size()) ? item.values[n] : ValueSpec{}, unitC(item.kind, n),
                             &why);
        if (!why.empty()) {
          if (error) *error = why;
          return std::nullopt;
        }
      }
      data += text;
    }
    std::string rec;
    // A name "AB" with 10 item bytes gives size 21 and a stored length of 19.
    int size = static_cast<int>(9 + r.name.size() + data.size());
    putRecordHeader(rec, r, size - 2);  // the stored length leaves out two bytes
    records.push_back(rec + data);
  }
  if (records.empty()) {
    out.transfer = std::string(2, '\0');
    out.endMarks = true;
    return out;
  }
  std::string image(kModelCImageBytes, '\0');
  int last = 0;
  // A pointer P gives the offset (P + 0x7300) mod 65536: the tester's address 0x8D00 is offset 0.
  if (!layOut(records, image, kModelCImageBytes, 0x8D00, &last, error)) return std::nullopt;
  // The reader finds the end when the table ends within its first 768 bytes: the last record
  // tells the length, and one byte follows it.
  out.endMarks = 2 * records.size() + 2 <= 768;
  // With 383 records the table takes 768 bytes and the image is cut one byte past the last record;
  // with 384 records (770 bytes) the full image is sent.
  if (out.endMarks) image.resize(static_cast<size_t>(last) + records.back().size() + 1);
  out.transfer = image;
  return out;
}

std::vector<std::string> modelCTextLines(const TesterDescription& d) {
  if (!d.textLines.empty()) return d.textLines;
  // The codes of the text mode for the fields (kind * 10 + position + 1) they stand for.
  static const int codeOfField[][2] = {{31, 1},  {61, 2},  {32, 3},  {35, 4},  {36, 5},   {37, 6},   {111, 7},
                                       {161, 8}, {162, 9}, {21, 10}, {22, 11}, {11, 14},  {13, 15},  {12, 16},
                                       {14, 18}, {15, 19}, {51, 22}, {52, 23}, {171, 24}, {172, 25}};
  std::vector<std::string> lines;
  for (const auto& r : d.records) {
    std::string line = "WERTE0=";
    bool any = false;
    std::vector<bool> seenKind(16, false);
    for (const auto& item : r.items) {
      if (seenKind[item.kind]) continue;  // one line is one data record: the first item of a kind
      seenKind[item.kind] = true;
      for (size_t n = 0; n < item.values.size(); ++n) {
        const ValueSpec& v = item.values[n];
        // Only plain numbers within range are sent; other value kinds and over-range values are
        // left out.
        if (v.kind != ValueSpec::Kind::Number || v.overRange) continue;
        // The second value of kind 3 is field 32, which is sent as code 3.
        int field = item.kind * 10 + static_cast<int>(n) + 1;
        for (const auto& fc : codeOfField) {
          if (fc[0] != field) continue;
          char text[64];
          // 230 with code 3 gives "3, 2.300E+02" followed by the unit text.
          std::snprintf(text, sizeof text, "%d,%10.3E%s", fc[1], v.number, unitC(item.kind, static_cast<int>(n)));
          if (any) line += ';';
          line += text;
          any = true;
        }
      }
    }
    // A record with no mapped value gives no line, so there may be fewer lines than records.
    if (any) lines.push_back(line);
  }
  return lines;
}

}  // namespace testersim
