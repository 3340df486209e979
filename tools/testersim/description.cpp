/*
 * Parses the tester description text into a TesterDescription, one line at a time. splitWords cuts
 * each line into words, and the first word picks the statement. Helpers turn dates and times into
 * packed BCD and value words into ValueSpecs. A record statement appends one or more copies of a
 * record, and each later item is added to every copy made by that statement. Parsing stops at the
 * first bad line with a "line N: ..." message, and loadDescription reads a whole file and hands it
 * to parseDescription.
 */
#include "tools/testersim/description.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testersim {

// Words are cleared on entry. Space, tab and CR separate words, so CRLF files parse like LF files.
// '#' ends the line only where a word would start: in a bare word such as "a#b" it stays part of
// the word.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string* error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash takes the next character literally. A backslash as the last character is
        // kept as itself, and the word then fails as unclosed.
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      if (!closed) {
        *error = "missing closing quote";
        return false;
      }
      // The mark lets callers tell a quoted word from a bare one. A quoted "text" never equals the
      // bare keyword, and "" becomes a one-byte word rather than an empty one.
      words.push_back("\x01" + word);  // marks a quoted word
      continue;
    }
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    words.push_back(word);
  }
  return true;
}

std::string unquoted(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

namespace {

// The whole string must be a decimal number: "12x" is rejected because end does not reach the
// terminator.
bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end) return false;
  out = static_cast<int>(v);
  return true;
}

// Keeps the two lowest decimal digits: 14 gives 0x14, and 2005 gives tens 0, units 5, so 0x05.
unsigned char bcd(int v) { return static_cast<unsigned char>(((v / 10) % 10) << 4 | (v % 10)); }

bool parseDate(const std::string& s, unsigned char out[3]) {
  int d, m, y;
  char tail;
  // tail is filled only when something follows the year, which makes the count 4 and rejects the
  // word. Example: "12.03.2005" gives 0x12, 0x03, 0x05, because the year is stored as y % 100.
  if (std::sscanf(s.c_str(), "%d.%d.%d%c", &d, &m, &y, &tail) != 3) return false;
  if (d < 0 || d > 99 || m < 0 || m > 99 || y < 0 || y > 2099) return false;
  out[0] = bcd(d);
  out[1] = bcd(m);
  out[2] = bcd(y % 100);
  return true;
}

bool parseTime(const std::string& s, unsigned char out[2]) {
  int h, m;
  char tail;
  // Same scheme as parseDate: "14:30" gives 0x14, 0x30. Hours and minutes up to 99 pass.
  if (std::sscanf(s.c_str(), "%d:%d%c", &h, &m, &tail) != 2) return false;
  if (h < 0 || h > 99 || m < 0 || m > 99) return false;
  out[0] = bcd(h);
  out[1] = bcd(m);
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseValue(const std::string& w, ValueSpec& v) {
  if (w == "-") {
    v.kind = ValueSpec::Kind::NoValue;
    return true;
  }
  if (w[0] == '=') {
    // "=123483" is '=' plus six hex digits, one pair per byte: raw becomes 0x12, 0x34, 0x83.
    if (w.size() != 7) return false;
    for (int i = 0; i < 3; ++i) {
      int hi = hexDigit(w[1 + 2 * i]), lo = hexDigit(w[2 + 2 * i]);
      if (hi < 0 || lo < 0) return false;
      v.raw[i] = static_cast<unsigned char>(hi << 4 | lo);
    }
    v.kind = ValueSpec::Kind::Raw;
    return true;
  }
  if (w[0] == '@') {
    // "@30A": digits, then one character.
    if (w.size() < 3) return false;
    std::string digits = w.substr(1, w.size() - 2);
    if (!parseInt(digits, v.nominal) || v.nominal < 0 || v.nominal > 9999) return false;
    v.raw[0] = static_cast<unsigned char>(w.back());
    v.kind = ValueSpec::Kind::Nominal;
    return true;
  }
  if (w[0] == '#') {
    // Exactly three characters follow '#'. A bare word starting with '#' ends the line in
    // splitWords, so this form only arrives from a quoted word.
    if (w.size() != 4) return false;
    for (int i = 0; i < 3; ++i) v.raw[i] = static_cast<unsigned char>(w[1 + i]);
    v.kind = ValueSpec::Kind::Chars;
    return true;
  }
  std::string s = w;
  if (s[0] == '>') {
    // overRange is set before the number is checked. On failure the whole ValueSpec is thrown
    // away.
    v.overRange = true;
    s = s.substr(1);
  }
  char* end = nullptr;
  // strtod accepts forms such as "0.0123" and "1e9". Trailing characters, negative, infinite or
  // NaN values, and anything from 1e15 up are rejected.
  v.number = std::strtod(s.c_str(), &end);
  // The testers store magnitudes of at most four digits and an exponent up to 15.
  if (s.empty() || *end || !std::isfinite(v.number) || v.number < 0 || v.number >= 1e15) return false;
  v.kind = ValueSpec::Kind::Number;
  return true;
}

}  // namespace

std::string defaultId(Model model) {
  return model == Model::Kalorin204 ? "KALORIN204,V2.01,AS,000001" : "IDN0=KALORIN C,V3.10,000001";
}

std::optional<TesterDescription> parseDescription(const std::string& text, std::string* error) {
  TesterDescription desc;
  bool idGiven = false;
  std::istringstream in(text);
  std::string line, why;
  std::vector<std::string> words;
  int lineNo = 0;
  // Only the last record statement's copies receive the items that follow it.
  size_t groupStart = 0;  // the first record of the last "record" statement
  auto fail = [&](const std::string& what) -> std::optional<TesterDescription> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    // lineNo counts blank and comment lines too, so error numbers match the lines of the file.
    ++lineNo;
    if (!splitWords(line, words, &why)) return fail(why);
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    // A tester statement may come anywhere and a later one overrides an earlier one. The model
    // only matters for the default id, which is chosen after the last line.
    if (cmd == "tester") {
      if (words.size() != 2) return fail("tester needs 204 or C");
      if (words[1] == "204") desc.model = Model::Kalorin204;
      else if (words[1] == "C" || words[1] == "c") desc.model = Model::KalorinC;
      else return fail("unknown tester '" + words[1] + "'");
    } else if (cmd == "id") {
      if (words.size() != 2) return fail("id needs one text");
      desc.id = unquoted(words[1]);
      idGiven = true;
    } else if (cmd == "record") {
      StoredRecord rec;
      // A record takes exactly five words, or seven when the last two are "repeat N".
      if (words.size() < 5 || !parseInt(words[1], rec.number) || rec.number < 0 || rec.number > 255)
        return fail("record needs a number 0..255, a name, a date and a time");
      rec.name = unquoted(words[2]);
      if (rec.name.size() > 255) return fail("name longer than 255 bytes");
      if (!parseDate(words[3], rec.date)) return fail("bad date '" + words[3] + "'");
      if (!parseTime(words[4], rec.time)) return fail("bad time '" + words[4] + "'");
      int repeat = 1;
      if (words.size() == 7 && words[5] == "repeat") {
        if (!parseInt(words[6], repeat) || repeat < 1 || repeat > 5000) return fail("bad repeat count");
      } else if (words.size() != 5) {
        return fail("unexpected words after the time");
      }
      // Set before the copies are pushed, so it indexes the first copy of this statement.
      groupStart = desc.records.size();
      for (int i = 0; i < repeat; ++i) desc.records.push_back(rec);
    } else if (cmd == "item") {
      if (desc.records.empty()) return fail("item before any record");
      Item item;
      if (words.size() < 2 || !parseInt(words[1], item.kind) || item.kind < 1 || item.kind > 15)
        return fail("item needs a kind 1..15");
      for (size_t i = 2; i < words.size(); ++i) {
        // The comparison uses the raw word, so a quoted "text" is read as a value, not as the
        // keyword.
        if (words[i] == "text") {
          if (i + 2 != words.size()) return fail("text must be the last word and have a value");
          item.text = unquoted(words[i + 1]);
          if (item.text.size() > 15) return fail("item text longer than 15 bytes");
          break;
        }
        ValueSpec v;
        if (!parseValue(unquoted(words[i]), v)) return fail("bad value '" + unquoted(words[i]) + "'");
        item.values.push_back(v);
      }
      // A repeated record repeats its items too.
      for (size_t r = groupStart; r < desc.records.size(); ++r) desc.records[r].items.push_back(item);
    } else if (cmd == "textline") {
      if (words.size() != 2) return fail("textline needs one text");
      desc.textLines.push_back(unquoted(words[1]));
    } else {
      return fail("unknown statement '" + cmd + "'");
    }
  }
  // Runs after all lines, so the default follows the final tester statement whatever order the
  // lines came in.
  if (!idGiven) desc.id = defaultId(desc.model);
  return desc;
}

std::optional<TesterDescription> loadDescription(const std::string& path, std::string* error) {
  // Binary mode passes CR bytes through unchanged; splitWords treats them as blanks.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parseDescription(ss.str(), error);
}

}  // namespace testersim
