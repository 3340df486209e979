/*
 * Converts tester records between their wire form and one 44-byte unpacked layout, and builds
 * records from named values. unpackPluginRecord picks the format from the header, copies the data
 * bytes into fixed positions and moves a few flag bits to where the accessors of PluginRecord read
 * them. encodePluginRecord reverses those moves, sends only the bytes its format carries and
 * appends the checksum. packPluginValues fills the same layout from PluginValues and applies the
 * same per-format rules, so a packed record reads back like an unpacked one. serialOfRecord reads
 * the serial without unpacking.
 */
#include "online/plugin_record.h"

#include <vector>

#include "online/record_matcher.h"

namespace online {

std::optional<RecordFormat> formatOfHeader(const std::string& record) {
  std::string h = record.substr(0, 3);
  if (h == "RZh") return RecordFormat::Rzth;
  if (h == "Rzt") return RecordFormat::RztVersioned;
  if (h == "RZt") return RecordFormat::RztLower;
  if (h == "RZT") return RecordFormat::RztPlain;
  return std::nullopt;
}

std::optional<PluginRecord> unpackPluginRecord(const std::string& record) {
  auto format = formatOfHeader(record);
  if (!format) return std::nullopt;
  PluginRecord r;
  r.format = *format;
  // Data lengths by format: "RZh" has 43 bytes from byte 5, "Rzt" has 35 from byte 5, and the two
  // older headers have 29 from byte 3.
  size_t dataStart = 3, dataCount = 29;
  if (*format == RecordFormat::Rzth) dataStart = 5, dataCount = 43;
  if (*format == RecordFormat::RztVersioned) dataStart = 5, dataCount = 35;
  if (record.size() < dataStart + dataCount) return std::nullopt;
  // Only "RZh" and "Rzt" start their data at byte 5; they carry the version and letter in bytes 3
  // and 4.
  if (dataStart == 5) {
    r.version = static_cast<std::uint8_t>(record[3]);
    r.versionLetter = record[4];
  }
  // Data bytes past the format's count read as 0, so the copies below may index beyond short
  // formats.
  auto d = [&](size_t i) -> std::uint8_t {
    return i < dataCount ? static_cast<std::uint8_t>(record[dataStart + i]) : 0;
  };
  auto& p = r.bytes;
  if (r.isRzth()) {
    for (size_t i = 0; i <= 42; ++i) p[i] = d(i);
    // The RZTH reports the rotation field in bit 5 of byte 1.
    p[1] = static_cast<std::uint8_t>((p[1] & ~0x30) | ((d(1) & 0x20) ? 0x10 : 0));
    p[30] &= static_cast<std::uint8_t>(~0x02);
    p[31] = static_cast<std::uint8_t>((p[31] & ~0x0C) | ((d(31) & 0x02) ? 0x04 : 0));
    p[32] &= static_cast<std::uint8_t>(~0x0E);
    p[33] &= static_cast<std::uint8_t>(~0x04);
    // Byte 43 collects the RZTH flags: bit 3 of byte 31 becomes bit 1, and bits 1 and 2 of byte 32
    // become bits 2 and 3.
    p[43] = static_cast<std::uint8_t>(((d(31) >> 3) & 1) << 1 | ((d(32) >> 1) & 1) << 2 | ((d(32) >> 2) & 1) << 3);
  } else {
    for (size_t i = 0; i <= 21; ++i) p[i] = d(i);
    for (size_t i = 22; i <= 25; ++i) p[i] = 0xFF;
    for (size_t i = 26; i <= 29; ++i) p[i] = 0;
    // RZT data bytes 22 onward land at layout byte 30 onward. With 29 data bytes, d(22..28) fill
    // bytes 30..36, and bytes 37..42 stay 0 because d returns 0 from index 29.
    for (size_t i = 30; i <= 42; ++i) p[i] = d(i - 8);
    p[30] &= static_cast<std::uint8_t>(~0x02);
    p[31] &= static_cast<std::uint8_t>(~0x08);
    p[33] &= static_cast<std::uint8_t>(~0x04);
    p[43] = 0;
  }
  // Clears the two top bits of the high bytes of the three power words, matching the 14-bit mask
  // of the accessors.
  for (size_t i : {15u, 17u, 19u}) p[i] &= 0x3F;
  return r;
}

PluginRecord packPluginValues(const PluginValues& v, RecordFormat format, int version, char letter) {
  PluginRecord r;
  r.format = format;
  r.version = version;
  r.versionLetter = letter;
  auto& p = r.bytes;
  // Writes a word low byte first, as word() reads it.
  auto put16 = [&](size_t at, int value) {
    p[at] = static_cast<std::uint8_t>(value & 0xFF);
    p[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  };
  auto b = [](bool on, int bitNo) { return static_cast<std::uint8_t>(on ? 1 << bitNo : 0); };
  p[0] = static_cast<std::uint8_t>(v.serial & 0xFF);
  p[1] = static_cast<std::uint8_t>(((v.serial >> 8) & 0x0F) | b(v.rotationRight, 4) | b(v.mainsPePassed, 6) |
                                   b(v.peNotConfirmed, 7));
  p[2] = static_cast<std::uint8_t>(v.voltageL1 & 0xFF);
  // Two 12-bit values share three bytes. With voltageL1 = 230 (0x0E6) and voltageL2 = 230, byte 2
  // is 0xE6, byte 3 is 0x60, and byte 4 is 0x0E.
  p[3] = static_cast<std::uint8_t>(((v.voltageL1 >> 8) & 0x0F) | ((v.voltageL2 & 0x0F) << 4));
  p[4] = static_cast<std::uint8_t>((v.voltageL2 >> 4) & 0xFF);
  p[5] = static_cast<std::uint8_t>(v.voltageL3 & 0xFF);
  p[6] = static_cast<std::uint8_t>(((v.voltageL3 >> 8) & 0x0F) | ((v.currentL1 & 0x0F) << 4));
  p[7] = static_cast<std::uint8_t>((v.currentL1 >> 4) & 0xFF);
  p[8] = static_cast<std::uint8_t>(v.currentL2 & 0xFF);
  p[9] = static_cast<std::uint8_t>(((v.currentL2 >> 8) & 0x0F) | ((v.currentL3 & 0x0F) << 4));
  p[10] = static_cast<std::uint8_t>((v.currentL3 >> 4) & 0xFF);
  p[11] = static_cast<std::uint8_t>(v.idiff & 0xFF);
  p[12] = static_cast<std::uint8_t>(((v.idiff >> 8) & 0x0F) | ((v.touchCurrent & 0x0F) << 4));
  p[13] = static_cast<std::uint8_t>((v.touchCurrent >> 4) & 0xFF);
  put16(14, v.powerL1 & 0x3FFF);
  put16(16, v.powerL2 & 0x3FFF);
  put16(18, v.powerL3 & 0x3FFF);
  put16(20, v.rsl);
  put16(22, v.rslConnection);
  put16(24, v.peInstallation);
  put16(26, v.riso);
  put16(28, v.risoLt);
  p[30] = static_cast<std::uint8_t>(b(v.classII, 0) | ((v.type & 0x3F) << 2));
  p[31] = static_cast<std::uint8_t>(b(v.touchableParts, 0) | b(v.idiffClamp, 1) | b(v.ilClamp, 2) |
                                    b(v.peTestDone, 4) | b(v.memory, 5) | b(v.cookerQuestion, 6) |
                                    b(v.converterQuestion, 7));
  p[32] = static_cast<std::uint8_t>(b(v.inspection, 0) | b(v.insulationPass, 1) | b(v.reset, 4) |
                                    b(v.functionTest, 5) | b(v.cooker, 6) | b(v.converter, 7));
  p[33] = static_cast<std::uint8_t>((v.connection & 0x03) | ((v.heating & 0x1F) << 3));
  p[34] = static_cast<std::uint8_t>(v.phases & 0x03);
  p[35] = static_cast<std::uint8_t>(v.length);
  p[36] = static_cast<std::uint8_t>(v.crossSection);
  for (size_t i = 0; i < 3; ++i) put16(37 + 2 * i, v.temperatures[i] & 0xFFFF);
  p[43] = static_cast<std::uint8_t>(b(v.emcFilter, 1) | b(v.insulationMeasurement, 2) | b(v.peReachable, 3));
  // The same per-format rules as unpacking apply here. For RZT, bytes 22..29 and byte 43 get the
  // fixed contents unpacking gives them.
  if (r.isRzth()) {
    p[31] = static_cast<std::uint8_t>((p[31] & ~0x04) | (v.idiffClamp ? 0x04 : 0));  // IL clamp = IDIFF clamp
    p[32] &= static_cast<std::uint8_t>(~0x02);
  } else {
    for (size_t i = 22; i <= 25; ++i) p[i] = 0xFF;
    for (size_t i = 26; i <= 29; ++i) p[i] = 0;
    p[43] = 0;
  }
  return r;
}

std::string encodePluginRecord(const PluginRecord& r) {
  std::string out;
  const auto& p = r.bytes;
  std::vector<std::uint8_t> d;
  switch (r.format) {
    case RecordFormat::Rzth: out = "RZh"; break;
    case RecordFormat::RztVersioned: out = "Rzt"; break;
    case RecordFormat::RztLower: out = "RZt"; break;
    case RecordFormat::RztPlain: out = "RZT"; break;
  }
  if (r.format == RecordFormat::Rzth || r.format == RecordFormat::RztVersioned) {
    out += static_cast<char>(r.version);
    out += r.versionLetter;
  }
  if (r.isRzth()) {
    d.assign(p.begin(), p.begin() + 43);
    // Moves the rotation flag back from bit 4 to bit 5, the reverse of unpacking.
    d[1] = static_cast<std::uint8_t>((d[1] & ~0x30) | ((p[1] & 0x10) ? 0x20 : 0));
    d[31] = static_cast<std::uint8_t>((d[31] & ~0x0C) | (((p[43] >> 1) & 1) << 3));
    d[32] = static_cast<std::uint8_t>((d[32] & ~0x06) | (((p[43] >> 2) & 1) << 1) | (((p[43] >> 3) & 1) << 2));
  } else {
    size_t count = r.format == RecordFormat::RztVersioned ? 35 : 29;
    d.assign(p.begin(), p.begin() + 22);
    // RZT sends layout bytes 0..21, then bytes from 30 on. For the 35-byte format that is bytes
    // 30..42; for the 29-byte formats it is bytes 30..36.
    for (size_t i = 22; i < count; ++i) d.push_back(p[i + 8]);
  }
  for (auto byte : d) out += static_cast<char>(byte);
  // The checksum covers everything before it: the header, the version and letter where present,
  // and the data.
  out += static_cast<char>(recordChecksum(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
  return out;
}

int serialOfRecord(const std::string& record, int kind) {
  size_t at = kind == kKindRztOld ? 3 : 5;
  // Returns -1 when the record is too short for the word. For example, bytes 0x34 0x12 give
  // 0x1234, and the low 12 bits give 0x234 (564).
  if (record.size() < at + 2) return -1;
  int w = static_cast<std::uint8_t>(record[at]) | (static_cast<std::uint8_t>(record[at + 1]) << 8);
  return w & 0x0FFF;
}

}  // namespace online
