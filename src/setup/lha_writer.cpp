/*
 * Builds LHA members with level-1 headers into an in-memory archive string. appendFile turns a
 * file into a RawMember, choosing stored or lh5 data and an optional Unix mode header, and
 * appendRawMember writes the base header, the extended headers and the payload. Callers append
 * members in order and finish with appendEndMarker. All multi-byte fields are little-endian.
 */
#include "setup/lha_writer.h"

#include <ctime>

#include "setup/crc16.h"
#include "setup/lh5_encoder.h"

namespace setup {
namespace {

void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

}  // namespace

bool appendRawMember(std::string& archive, const RawMember& m) {
  // The base header after its size and sum bytes is 25 bytes plus the name, so a name of at most
  // 230 bytes keeps it within the single size byte (25 + 230 = 255).
  if (m.method.size() != 5 || m.name.size() > 255 - 25) return false;
  std::uint32_t extendedTotal = 0;
  std::vector<std::string> ext;
  for (const auto& e : m.extendedHeaders) {
    ext.push_back(e);
    // Each extended header counts its type byte and data plus the 2-byte size field that follows
    // it; a 3-byte mode header counts 5.
    extendedTotal += static_cast<std::uint32_t>(e.size() + 2);
  }
  std::string h;  // the S bytes after size and sum
  h += m.method;
  put32(h, static_cast<std::uint32_t>(m.payload.size()) + extendedTotal);
  put32(h, m.originalSize);
  put32(h, m.dosTime);
  h.push_back(static_cast<char>(m.attribute));
  h.push_back(static_cast<char>(m.level));
  h.push_back(static_cast<char>(m.name.size()));
  h += m.name;
  put16(h, m.crc);
  h.push_back(static_cast<char>(m.os));
  put16(h, ext.empty() ? 0 : static_cast<std::uint32_t>(ext[0].size() + 2));
  std::uint8_t sum = 0;
  // The sum is the byte sum of h modulo 256; the size and sum bytes themselves are not included.
  for (unsigned char c : h) sum = static_cast<std::uint8_t>(sum + c);
  archive.push_back(static_cast<char>(h.size()));
  archive.push_back(static_cast<char>(sum));
  archive += h;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    archive += ext[i];
    // Each extended header is followed by the size of the next one, and the last one by 0, which
    // ends the chain.
    put16(archive, i + 1 < ext.size() ? static_cast<std::uint32_t>(ext[i + 1].size() + 2) : 0);
  }
  archive += m.payload;
  return true;
}

void appendEndMarker(std::string& archive) { archive.push_back('\0'); }

bool appendFile(std::string& archive, const PackedFile& f, bool compress) {
  RawMember m;
  m.name = f.name;
  m.originalSize = static_cast<std::uint32_t>(f.data.size());
  m.crc = Crc16::of(f.data.data(), f.data.size());
  m.dosTime = f.dosTime;
  m.payload = f.data;
  if (compress && !f.data.empty()) {
    std::string packed = encodeLh5(f.data);
    if (packed.size() < f.data.size()) {
      m.method = "-lh5-";
      m.payload = std::move(packed);
    }
  }
  if (f.unixMode) {
    std::string perm = "\x50";
    put16(perm, f.unixMode);
    m.extendedHeaders.push_back(perm);
  }
  return appendRawMember(archive, m);
}

std::uint32_t dosTimeOf(long long unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // From the top bit: years since 1980 (7 bits), month (4), day (5), hour (5), minute (6), seconds
  // halved (5).
  if (tm.tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01 00:00
  return (static_cast<std::uint32_t>(tm.tm_year - 80) << 25) | (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) |
         (static_cast<std::uint32_t>(tm.tm_mday) << 16) | (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
         (static_cast<std::uint32_t>(tm.tm_min) << 5) | (static_cast<std::uint32_t>(tm.tm_sec / 2));
}

}  // namespace setup
