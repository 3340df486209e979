/*
 * Builds and reads the two master-data encodings shared by the port link and the simulator. Field
 * values from the program's 551-slot table become escaped KALORIN field frames, and parseFieldList
 * turns them back into (number, text) pairs. A table's five QXN fields are packed into the
 * 512-byte stick record with its 16-bit sum, and decoded again. Every slot is read through
 * fieldOf, so an encoder never sees more than 251 bytes of one. The single kQxnFields table drives
 * encoding, decoding and qxnRecordFields, so field numbers, offsets and room cannot drift apart.
 */
#include "master_data_protocol.h"

#include <cstdio>
#include <cstring>

namespace drv::masterdata {
namespace {

// One QXN text area: its field-table number, its byte offset and room in the stick record, and the
// QxnRecord member it fills; the room includes the closing NUL.
struct QxnField {
  int field;
  size_t offset;
  size_t room;
  std::string QxnRecord::*member;
};
const QxnField kQxnFields[] = {
    {27, 8, 32, &QxnRecord::id},        {24, 40, 64, &QxnRecord::designation},
    {28, 104, 64, &QxnRecord::customer}, {217, 168, 32, &QxnRecord::order},
    {22, 200, 16, &QxnRecord::date},
};
// Bytes 0..509 are summed, and the sum fills the last two bytes, so kSumOffset + 2 equals
// kQxnRecordSize.
constexpr size_t kSumOffset = 510;

// Value of one hexadecimal digit in either case; -1 for anything else, which both decoders treat
// as malformed input.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Adds the first 510 bytes and keeps the low 16 bits; the caller must pass at least kSumOffset
// readable bytes.
unsigned sumOf(const unsigned char* bytes) {
  unsigned sum = 0;
  for (size_t i = 0; i < kSumOffset; ++i) sum += bytes[i];
  return sum & 0xFFFF;
}

}  // namespace

std::string_view fieldOf(const char* slots, int n) {
  if (!slots || n < 0 || n >= kSlots) return {};
  // Slot n starts n * 252 bytes after slot 0; for example, field 27 starts at byte 6804.
  const char* slot = slots + static_cast<size_t>(n) * kSlotBytes;
  // strnlen stops after 251 bytes, so a slot without its NUL is never read into the next slot.
  return std::string_view(slot, strnlen(slot, kSlotBytes - 1));
}

std::string escapeValue(std::string_view value) {
  std::string out;
  for (unsigned char c : value) {
    // Backslash and ';' are escaped as well, because they are the escape mark and the field
    // separator; a tab becomes \x09.
    if (c >= 0x20 && c <= 0x7E && c != '\\' && c != ';') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

bool unescapeValue(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // An escape needs four characters, "\xHH"; a backslash with fewer after it, or not followed by
    // 'x', fails the whole value.
    if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
    int hi = hexDigit(text[i + 2]), lo = hexDigit(text[i + 3]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 3;
  }
  return true;
}

std::vector<std::string> kaloRecordFrames(const char* slots, int recordNumber) {
  std::vector<std::string> frames;
  frames.push_back("STAMM0!R" + std::to_string(recordNumber));
  std::string fields;
  for (int n = 1; n < kSlots; ++n) {
    std::string_view value = fieldOf(slots, n);
    // Empty fields are not sent, and slot 0 never is, since the loop starts at 1.
    if (value.empty()) continue;
    std::string token = std::to_string(n) + "=" + escapeValue(value);
    // A new frame starts only when the current one already holds something and the token with its
    // ';' would pass 200 characters. With 150 characters collected, a 60-character token starts
    // the next frame. A single token longer than 200 still gets a frame of its own.
    if (!fields.empty() && fields.size() + 1 + token.size() > kFieldFrameRoom) {
      frames.push_back("STAMM0!F" + fields);
      fields.clear();
    }
    if (!fields.empty()) fields += ';';
    fields += token;
  }
  // A table without any text still yields the R and E frames, with no field frame between them.
  if (!fields.empty()) frames.push_back("STAMM0!F" + fields);
  frames.push_back("STAMM0!E" + std::to_string(recordNumber));
  return frames;
}

bool parseFieldList(std::string_view payload, std::vector<std::pair<int, std::string>>& fields) {
  fields.clear();
  // An empty payload gives an empty list and true; a trailing ';' ends the loop, but ";;" yields
  // an empty token that fails.
  while (!payload.empty()) {
    size_t end = payload.find(';');
    std::string_view token = payload.substr(0, end);
    payload = end == std::string_view::npos ? std::string_view() : payload.substr(end + 1);
    size_t eq = token.find('=');
    // The number before '=' must be one to three characters, all digits, within 1..550; "=x", "x"
    // and "1234=x" all fail.
    if (eq == 0 || eq == std::string_view::npos || eq > 3) return false;
    int number = 0;
    for (char c : token.substr(0, eq)) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + (c - '0');
    }
    if (number < 1 || number >= kSlots) return false;
    std::string value;
    // A decoded value over 250 bytes would not fit a slot with its NUL, so it is refused.
    if (!unescapeValue(token.substr(eq + 1), value) || value.size() > kSlotBytes - 2) return false;
    fields.emplace_back(number, std::move(value));
  }
  return true;
}

void encodeQxnRecord(const char* slots, int recordNumber, unsigned char out[kQxnRecordSize]) {
  std::memset(out, 0, kQxnRecordSize);
  std::memcpy(out, "QXNS", 4);
  // Layout version 1 goes in bytes 4..5, with byte 5 left zero by the memset. Only the low 16 bits
  // of the record number are kept, little-endian: 300 becomes 0x2C, 0x01.
  out[4] = 1;
  out[6] = static_cast<unsigned char>(recordNumber & 0xFF);
  out[7] = static_cast<unsigned char>((recordNumber >> 8) & 0xFF);
  for (const auto& f : kQxnFields) {
    std::string_view value = fieldOf(slots, f.field);
    // At most room - 1 bytes are copied, so each area's last byte stays NUL; a 40-character
    // identifier keeps its first 31.
    size_t n = value.size() < f.room - 1 ? value.size() : f.room - 1;
    std::memcpy(out + f.offset, value.data(), n);
  }
  unsigned sum = sumOf(out);
  out[kSumOffset] = static_cast<unsigned char>(sum & 0xFF);
  out[kSumOffset + 1] = static_cast<unsigned char>(sum >> 8);
}

std::optional<QxnRecord> decodeQxnRecord(const unsigned char* bytes, size_t size) {
  if (!bytes || size != kQxnRecordSize || std::memcmp(bytes, "QXNS", 4) != 0 || bytes[4] != 1 || bytes[5] != 0)
    return std::nullopt;
  // The stored sum is read little-endian and compared with sumOf's 16-bit value.
  if (sumOf(bytes) != (bytes[kSumOffset] | (static_cast<unsigned>(bytes[kSumOffset + 1]) << 8))) return std::nullopt;
  QxnRecord r;
  r.number = bytes[6] | (bytes[7] << 8);
  for (const auto& f : kQxnFields) {
    const char* text = reinterpret_cast<const char*>(bytes + f.offset);
    // strnlen bounded by the room stops at the area's end even if a record arrives without its
    // NUL.
    r.*(f.member) = std::string(text, strnlen(text, f.room));
  }
  return r;
}

std::vector<std::pair<int, std::string>> qxnRecordFields(const QxnRecord& record) {
  std::vector<std::pair<int, std::string>> fields;
  for (const auto& f : kQxnFields)
    if (!(record.*(f.member)).empty()) fields.emplace_back(f.field, record.*(f.member));
  return fields;
}

std::string toHex(const unsigned char* bytes, size_t n) {
  // Upper-case digits, high nibble first, two characters per byte.
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 15]);
  }
  return out;
}

bool fromHex(std::string_view text, std::string& out) {
  out.clear();
  // An odd length fails at once, so text[i + 1] always exists; on failure, out keeps the bytes
  // decoded before the bad digit.
  if (text.size() % 2) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

}  // namespace drv::masterdata
