/*
 * Turns the raw bytes of the tester port into measured values of a SimpleReadingState.
 * ReadSimpleRecord polls the port and hands each chunk to takeBytes. takeBytes feeds two
 * collectors: a NANOVEX line that ParseNanovexLine decodes, and a LUXATOR 5 collection that is cut
 * into fixed-length records. acceptRecord turns a record into a value once the same record has
 * arrived twice. collection_, last_ and addressFilter persist across reads, so a record split over
 * several reads still joins up.
 */
#include "online/simple_line_reader.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "online/tester_link.h"
#include "platform/ascii.h"
#include "platform/clock.h"

namespace online {

size_t SimpleLineReader::recordLength(SimpleLayout layout) {
  switch (layout) {
    case SimpleLayout::Infrared: return 14;
    case SimpleLayout::RadioWithAddress: return 11;
    default: return 7;
  }
}

const char* SimpleLineReader::keptCharacters(SimpleLayout layout) {
  switch (layout) {
    case SimpleLayout::Infrared: return "\n\r0123456789:;<=>?LXRlxr";
    case SimpleLayout::RadioWithAddress: return "\n\r0123456789ABCDEFGH:;<=>?";
    default: return "\n\r0123456789";
  }
}

int SimpleLineReader::ParseNanovexLine(SimpleReadingState& s, const std::string& line) {
  if (!s.nanovex) return -1;
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    pos = line.find(';', pos);
    if (pos == std::string::npos) return -1;
    ++pos;
  }
  std::string code;
  while (pos < line.size() && std::isupper(static_cast<unsigned char>(line[pos]))) code.push_back(line[pos++]);
  int slot = code == "RSLD" || code == "RSLF" ? 0 : code == "RISO" ? 1 : code == "IDIF" ? 4 : code == "IBER" ? 3 : -1;
  if (slot < 0) return -1;
  pos = line.find(';', pos);
  if (pos == std::string::npos) return -1;
  while (pos < line.size() && !std::isdigit(static_cast<unsigned char>(line[pos])) && line[pos] != '.') ++pos;
  auto value = readLeadingNumber(line.substr(pos));
  if (!value) return -1;
  s.record.set(simpleSlotInfo(slot).valueField, format("%.2lf %s", *value, simpleSlotInfo(slot).unit));
  if (code == "RSLD") s.nanovexRslLimit = 0.3;
  if (code == "RSLF") s.nanovexRslLimit = 1.0;
  return slot;
}

int SimpleLineReader::acceptRecord(SimpleReadingState& s, const std::string& record) {
  // The four digits and the type character stand after the prefix of the layout.
  size_t at = layout == SimpleLayout::Plain ? 0 : layout == SimpleLayout::RadioWithAddress ? 3 : 4;
  // The character after the four digits picks the slot, and IS (slot 3) gets three decimals while
  // the others get two. The plain record "30008" has the digits 3000 and type '8', which gives
  // "30.00 MOhm" for RISO.
  char type = record[at + 4];
  int slot = type == '0' ? 0 : type == '8' ? 1 : type == '7' ? 2 : type == '5' ? 3 : type == '4' ? 4 : -1;
  if (slot < 0) return -1;
  int digits = 0;
  for (size_t i = at; i < at + 4; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(record[i]))) return -1;
    digits = digits * 10 + (record[i] - '0');
  }
  int decimals = slot == 3 ? 3 : 2;
  // In the radio layout, later records must carry the address of this taken record until the
  // filter is reset to "AXX".
  addressFilter = record.substr(0, 3);
  s.record.set(simpleSlotInfo(slot).valueField,
               format("%.*f %s", decimals, digits / std::pow(10.0, decimals), simpleSlotInfo(slot).unit));
  return slot;
}

int SimpleLineReader::takeBytes(SimpleReadingState& s, const std::string& bytes, bool* purge) {
  *purge = false;
  static const char kWord[] = "NANOVEX";
  const size_t length = recordLength(layout);
  const char* kept = keptCharacters(layout);
  int result = -1;
  for (char c : bytes) {
    // The NANOVEX collector: a line that starts with the word, up to CR LF.
    if (nanovexLine_.size() >= 198) nanovexLine_.clear();
    nanovexLine_.push_back(c);
    // While the line is no longer than the word, each character must match the word at its
    // position. Only lines starting with "NANOVEX" therefore survive to CR LF, and a lone CR LF is
    // dropped at once.
    if (nanovexLine_.size() <= std::strlen(kWord) && nanovexLine_.back() != kWord[nanovexLine_.size() - 1])
      nanovexLine_.clear();
    if (nanovexLine_.size() >= 2 && nanovexLine_.compare(nanovexLine_.size() - 2, 2, "\r\n") == 0) {
      int slot = ParseNanovexLine(s, nanovexLine_);
      nanovexLine_.clear();
      collection_.clear();
      repeats_ = 0;
      if (slot >= 0) result = slot;
    }
    // The LUXATOR 5 collector keeps the characters of its layout.
    if (c != '\0' && std::strchr(kept, c)) collection_.push_back(c);
  }
  if (result >= 0) return result;

  size_t end;
  while ((end = collection_.find("\r\n")) != std::string::npos) {
    size_t stop = end + 2;
    if (stop >= length) {
      std::string record = collection_.substr(stop - length, length);
      bool counts = true;
      if (layout == SimpleLayout::RadioWithAddress)
        counts = platform::asciiLower(record.substr(0, 3)) == platform::asciiLower(addressFilter) ||
                 (addressFilter == "AXX" && record[0] == 'A');
      else if (layout == SimpleLayout::Infrared)
        counts = platform::asciiLower(record.substr(0, 4)) == "lxr5";
      if (counts) {
        // last_ changes only for records that pass the filter, so a record is taken when it equals
        // the previous counted record. On a match, everything is cleared and the caller purges the
        // port, even when acceptRecord returns -1.
        if (record == last_) {
          // The same record twice in a row: taken.
          int slot = acceptRecord(s, record);
          collection_.clear();
          last_.clear();
          repeats_ = 0;
          *purge = true;
          return slot;
        }
        last_ = record;
        repeats_ = 1;
      }
    }
    collection_.erase(0, stop);
  }
  // Keeps length minus one characters, which is enough for an unfinished record whose CR LF
  // arrives in a later read.
  if (collection_.size() > length - 1) collection_.erase(0, collection_.size() - (length - 1));
  return -1;
}

int SimpleLineReader::ReadSimpleRecord(SimpleReadingState& s, TesterLink& link) {
  if (!link.hasPort()) return -1;
  platform::Clock& clock = platform::clock();
  const std::int64_t start = clock.tickMs();
  while (clock.tickMs() - start < kCallMs) {
    link.clearLineErrors();
    if (!inputDataTest) link.ComWR("A");
    std::uint8_t buffer[kCollection];
    int room = static_cast<int>(kCollection - std::min(collection_.size(), kCollection - 1));
    int n = link.ComRd(buffer, room);
    // An empty or failed read ends the call at once, so the three-second loop runs on only while
    // bytes keep arriving without a record.
    if (n <= 0) return -1;
    bool purge = false;
    int slot = takeBytes(s, std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)), &purge);
    if (purge) link.PurgeTesterPort(0);
    if (slot >= 0 || purge) return slot;
  }
  return -1;
}

}  // namespace online
