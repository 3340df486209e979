/*
 * Writes and reads the text log of a port read. formatReaderLog emits the magic line, then DEVICE,
 * ID, TYPE and COUNT, one R line per record, and END, escaping the ID, TYPE and R texts with
 * escapeLogText. parseReaderLog walks the lines in that same order with a small state machine,
 * undoes the escapes with unescape, and checks that COUNT, END and the number of R lines agree.
 */
#include "reader_log.h"

#include <cstdio>
#include <cstdlib>

#include "error_codes.h"
#include "frame_codec.h"

namespace drv {
namespace {

int hexDigit(char c) { return frame::hexDigitValue(static_cast<unsigned char>(c)); }

// Reverses escapeLogText. A backslash must be followed by two hex digits, and a negative digit
// value rejects the text. For example, "A\5Cb" becomes A, backslash, b.
bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A trailing "\" or "\0" with fewer than two digits after it fails here, before any read past
    // the end.
    if (i + 2 >= text.size()) return false;
    int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// "KEY rest" where the key matches; rest receives the text after the space.
bool keyed(std::string_view line, std::string_view key, std::string_view& rest) {
  if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key || line[key.size()] != ' ') return false;
  rest = line.substr(key.size() + 1);
  return true;
}

// Accepts only 1 to 9 plain decimal digits, with no sign, so the value stays below 1,000,000,000
// and fits a 32-bit long.
bool count(std::string_view text, long& out) {
  if (text.empty() || text.size() > 9) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string escapeLogText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    // Escaping the backslash itself is what lets unescape tell a literal backslash from an escape.
    // A NUL byte becomes "\00".
    if (c < 0x20 || c == 0x7F || c == '\\') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "\\%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string formatReaderLog(const ReaderLog& log) {
  std::string out = std::string(kReaderLogMagic) + "\r\n";
  out += "DEVICE " + log.device + "\r\n";
  out += "ID " + escapeLogText(log.identification) + "\r\n";
  out += "TYPE " + escapeLogText(log.typeLine) + "\r\n";
  out += "COUNT " + std::to_string(log.records.size()) + "\r\n";
  for (const auto& r : log.records) out += "R " + escapeLogText(r) + "\r\n";
  out += "END " + std::to_string(log.records.size()) + "\r\n";
  return out;
}

int parseReaderLog(std::string_view text, ReaderLog& out, int* errorLine) {
  out = ReaderLog{};
  int lineNo = 0;
  long announced = -1, ended = -1;
  // Each line must be the one this state expects; any line out of place fails with its 1-based
  // number.
  enum { Magic, Device, Id, Type, Count, Records, Done } expect = Magic;
  size_t pos = 0;
  auto fail = [&](int line) {
    if (errorLine) *errorLine = line;
    return static_cast<int>(kErrLogGarbled);
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // Both LF and CR LF line ends are accepted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest;
    std::string value;
    switch (expect) {
      case Magic:
        if (line != kReaderLogMagic) return fail(lineNo);
        expect = Device;
        break;
      case Device:
        if (!keyed(line, "DEVICE", rest)) return fail(lineNo);
        out.device = std::string(rest);
        expect = Id;
        break;
      case Id:
        if (!keyed(line, "ID", rest) || !unescape(rest, out.identification)) return fail(lineNo);
        expect = Type;
        break;
      case Type:
        if (!keyed(line, "TYPE", rest) || !unescape(rest, out.typeLine)) return fail(lineNo);
        expect = Count;
        break;
      case Count:
        if (!keyed(line, "COUNT", rest) || !count(rest, announced)) return fail(lineNo);
        expect = Records;
        break;
      case Records:
        if (keyed(line, "R", rest)) {
          if (!unescape(rest, value)) return fail(lineNo);
          out.records.push_back(std::move(value));
        } else if (keyed(line, "END", rest) && count(rest, ended)) {
          expect = Done;
        } else {
          return fail(lineNo);
        }
        break;
      case Done:
        // After END, only empty lines may follow.
        if (!line.empty()) return fail(lineNo);
        break;
    }
  }
  // For example, COUNT 12 followed by two R lines and END 12 fails, with the line after the last
  // named, because 2 ≠ 12.
  if (expect != Done || ended != announced || static_cast<size_t>(ended) != out.records.size())
    return fail(lineNo + 1);
  return kOk;
}

}  // namespace drv
