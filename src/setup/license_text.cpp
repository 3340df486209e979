#include "setup/license_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/codepage.h"

namespace setup {
namespace {

// The signed 16-bit form is undone first: -4064 becomes 61472 (0xF020), written as three bytes.
// Zero, surrogates and values beyond 0x10FFFF become '?'.
void appendUtf8(std::string& out, long cp) {
  if (cp < 0) cp += 65536;  // RTF writes code points above 32767 as negative numbers
  if (cp <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = '?';
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isSkippedDestination(const std::string& word) {
  static const char* skipped[] = {"fonttbl", "colortbl", "stylesheet", "info",   "pict",     "header",
                                  "footer",  "object",   "listtable",  "themedata", "datastore", "xmlnstbl"};
  for (const char* s : skipped)
    if (word == s) return true;
  return false;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string RtfToText(const std::string& rtf) {
  struct Group {
    bool skip = false;
    int unicodeSkip = 1;
  };
  std::vector<Group> groups{Group{}};
  std::string out, ansi;  // ansi: Windows-1252 bytes waiting to be converted
  auto flushAnsi = [&] {
    out += platform::ansiToUtf8(ansi);
    ansi.clear();
  };
  int skipFallback = 0;  // characters after \uN that stand in for it
  std::size_t i = 0;
  const std::size_t n = rtf.size();
  while (i < n) {
    char c = rtf[i];
    if (c == '{') {
      if (groups.size() < 1000) groups.push_back(groups.back());
      ++i;
      continue;
    }
    if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      ++i;
      skipFallback = 0;
      continue;
    }
    bool skip = groups.back().skip;
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (skipFallback > 0) {
        --skipFallback;
      } else if (!skip) {
        ansi.push_back(c);
      }
      ++i;
      continue;
    }
    // A control symbol or word.
    if (++i >= n) break;
    char d = rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      if (skipFallback > 0) --skipFallback;
      else if (!skip) ansi.push_back(d);
      ++i;
      continue;
    }
    if (d == '\'') {
      int hi = i + 1 < n ? hexValue(rtf[i + 1]) : -1, lo = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
      // Advances past the quote and each valid hex digit: \'e9 moves 3 and adds byte 0xE9, while
      // \'zz moves 1 and adds nothing.
      i += 1 + (hi >= 0) + (hi >= 0 && lo >= 0);
      if (hi < 0 || lo < 0) continue;
      if (skipFallback > 0) --skipFallback;
      else if (!skip) ansi.push_back(static_cast<char>(hi * 16 + lo));
      continue;
    }
    if (d == '*') {
      // \* hides the rest of the current group, which is taken for an optional destination.
      groups.back().skip = true;
      ++i;
      continue;
    }
    if (d == '~') {
      if (!skip) ansi.push_back(static_cast<char>(0xA0));
      ++i;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(d))) {
      ++i;  // other control symbols (\-, \_, \:, ...)
      continue;
    }
    std::string word;
    while (i < n && std::isalpha(static_cast<unsigned char>(rtf[i])) && word.size() < 32) word.push_back(rtf[i++]);
    bool hasParam = false;
    long param = 0;
    std::size_t start = i;
    if (i < n && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(rtf[i])) && i - start < 10) ++i;
      param = std::strtol(rtf.substr(start, i - start).c_str(), nullptr, 10);
      hasParam = i - start > 1 || std::isdigit(static_cast<unsigned char>(rtf[start]));
    }
    // One space after a control word delimits it and is not text.
    if (i < n && rtf[i] == ' ') ++i;
    skipFallback = 0;
    if (isSkippedDestination(word)) {
      // Only the current group is marked, so its closing brace ends the skipping.
      groups.back().skip = true;
    } else if (word == "uc" && hasParam) {
      groups.back().unicodeSkip = static_cast<int>(param < 0 ? 0 : param > 10 ? 10 : param);
    } else if (word == "u" && hasParam) {
      if (!skip) {
        // Buffered Windows-1252 bytes go out first so that the code point follows them in order.
        flushAnsi();
        appendUtf8(out, param);
      }
      skipFallback = groups.back().unicodeSkip;
    } else if (!skip && (word == "par" || word == "line" || word == "sect")) {
      ansi.push_back('\n');
    } else if (!skip && word == "tab") {
      ansi.push_back('\t');
    } else if (!skip && (word == "emdash" || word == "endash")) {
      // Special characters are buffered as Windows-1252 bytes and converted with the rest.
      ansi.push_back(static_cast<char>(word == "emdash" ? 0x97 : 0x96));
    } else if (!skip && word == "bullet") {
      ansi.push_back(static_cast<char>(0x95));
    }
  }
  flushAnsi();
  // Trailing blank lines say nothing.
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace setup
