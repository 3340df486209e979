#include "data/record_edit_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/files.h"
#include "platform/paths.h"

namespace data {
namespace {

std::string pathIn(const std::string& dir, long index) {
  return dir.empty() ? recordEditFileName(index) : platform::joinPath(dir, recordEditFileName(index));
}

// Splits into lines ended by LF (a CR before it belongs to the line end); a last line without
// line end is reported as broken off.
struct LineReader {
  const std::string& text;
  size_t pos = 0;
  // The next line without its end; false when none is complete.
  bool next(std::string& line, size_t& lengthWithEnd) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    line.assign(text, pos, end - pos);
    lengthWithEnd = end - pos + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      --lengthWithEnd;
    }
    pos = end + 1;
    return true;
  }
};

bool readPair(const std::string& line, int& number, int& mark) {
  char* end = nullptr;
  long n = std::strtol(line.c_str(), &end, 10);
  if (end == line.c_str() || *end != ',') return false;
  const char* m = end + 1;
  long k = std::strtol(m, &end, 10);
  if (end == m) return false;
  number = static_cast<int>(n);
  mark = static_cast<int>(k);
  return true;
}

}  // namespace

std::string recordEditFileName(long index) {
  char name[32];
  std::snprintf(name, sizeof name, "~%07ld.tmp", index);
  return name;
}

bool writeRecordEditFile(const std::string& dir, long index, const FieldTable& fields) {
  std::string out = recordEditFileName(index) + "\n";
  for (int n = 0; n < kFieldSlots; ++n) {
    out += std::to_string(n) + "," + std::to_string(fields.mark(n)) + "\n";
    std::string value(fields.get(n));
    for (char& c : value)
      if (c == '\n' || c == '\r') c = ' ';
    out += value + "\n";
  }
  return platform::writeFileAtomic(pathIn(dir, index), out);
}

bool readRecordEditFile(const std::string& dir, long index, FieldTable& fields) {
  auto bytes = platform::readFile(pathIn(dir, index));
  return bytes && parseRecordEditFile(*bytes, index, fields);
}

bool parseRecordEditFile(const std::string& bytes, long index, FieldTable& fields) {
  LineReader reader{bytes};
  std::string line;
  size_t length = 0;
  if (!reader.next(line, length) || line != recordEditFileName(index)) return false;
  auto restored = std::make_unique<FieldTable>();
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    int number = -1, mark = 0;
    if (!reader.next(line, length) || !readPair(line, number, mark) || number != slot) return false;
    if (!reader.next(line, length) || length > kMaxValueLength + 1) return false;
    restored->set(slot, line);
    // The marks travel with the record: the value test's bit 1 and the batch file's bit 0.
    restored->setMark(slot, static_cast<std::uint8_t>(mark & (kMarkValueTest | kMarkFromBatchFile)));
  }
  fields = *restored;
  return true;
}

}  // namespace data
