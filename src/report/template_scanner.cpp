#include "report/template_scanner.h"

#include <algorithm>

namespace report {
namespace {

bool isLetterOrDigit(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isWordByte(int c) { return isLetterOrDigit(c) || c == '-' || c == ','; }
bool isSkipped(int c) { return c == '\r' || c == '\n' || c == 0; }

bool isPlain(const Token& t) {
  switch (t.kind) {
    case TokenKind::GroupOpen:
    case TokenKind::GroupClose: return true;
    case TokenKind::ControlWord: return !t.text.starts_with("\\uldb");
    case TokenKind::Text: return (t.codeBits & ~(std::uint64_t{1} << kEndMarker)) == 0;
    default: return false;
  }
}

}  // namespace

void findCodes(Token& token) {
  token.hasCode = false;
  token.codeBits = 0;
  token.codeAt.fill(-1);
  const std::string& text = token.text;
  // Every code starts with "##", "#@" or "@#": only those places are compared with the table, and
  // the first place where a code matches is its offset (overlapping codes all count).
  const size_t n = text.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    char c = text[i], d = text[i + 1];
    if (!((c == '#' && (d == '#' || d == '@')) || (c == '@' && d == '#'))) continue;
    std::string_view here = std::string_view(text).substr(i);
    for (int k = 0; k < kCodeCount; ++k) {
      std::string_view code = kCodeText[static_cast<size_t>(k)];
      if (token.codeAt[static_cast<size_t>(k)] < 0 && code[0] == c && code[1] == d && here.starts_with(code)) {
        token.codeAt[static_cast<size_t>(k)] = static_cast<std::int16_t>(i);
        token.codeBits |= std::uint64_t{1} << k;
        token.hasCode = true;
      }
    }
  }
}

bool isMixedRun(const Token& t) {
  bool blockStart = t.has(kBlockStart) || t.has(kBlockStartEmpty);
  if (blockStart && t.has(kBlockEnd)) return true;
  if ((blockStart || t.has(kBlockEnd)) && (t.has(kPageBreakStart) || t.has(kPageBreakEnd))) return true;
  if (t.has(kFieldCode) &&
      t.text.find(kCodeText[kEndMarker], static_cast<size_t>(t.codeAt[kFieldCode])) != std::string::npos)
    return true;
  int counterCodes = t.has(kNextRecord) + t.has(kSaveCounter) + t.has(kRestoreCounter);
  if (counterCodes >= 2) return true;
  if (t.has(kStepBack) && t.has(kStepForward)) return true;
  if (t.has(kSortReport) && t.has(kSortRecords)) return true;
  return false;
}

std::int64_t TemplateScanner::bytePosition() const {
  return pushed_.empty() ? source_.tell() : pushed_.back().offset;
}

std::int64_t TemplateScanner::position() const {
  // At the end of the kept tokens the byte scanner stands exactly after the last of them.
  return cursor_ < keptCount() ? replayPosition_ : bytePosition();
}

const Token& TemplateScanner::scanNext() {
  tape_.push_back(scan());
  tape_.back().plain = isPlain(tape_.back());
  after_.push_back(bytePosition());
  cursor_ = tape_.size();
  return tape_.back();
}

bool TemplateScanner::pushBack(int byte, std::int64_t offset) {
  if (pushed_.size() >= kMaxPushBack) return false;
  pushed_.push_back({byte, offset});
  return true;
}

bool TemplateScanner::seek(std::int64_t offset) {
  if (offset < 0 || offset > source_.size()) return false;
  // A group open or a text run read before: replay from there.
  auto it = std::lower_bound(tape_.begin(), tape_.end(), offset,
                             [](const Token& t, std::int64_t at) { return t.start < at; });
  if (it != tape_.end() && it->start == offset &&
      (it->kind == TokenKind::GroupOpen || it->isText())) {
    cursor_ = static_cast<size_t>(it - tape_.begin());
    replayPosition_ = offset;
    return true;
  }
  // Anywhere else: scan afresh from there.
  tape_.clear();
  after_.clear();
  ++generation_;
  cursor_ = 0;
  pushed_.clear();
  continueWord_ = false;
  return source_.seek(offset);
}

int TemplateScanner::getSignificant(std::int64_t* offset, bool* skipped) {
  if (skipped) *skipped = false;
  for (;;) {
    int c;
    if (!pushed_.empty()) {
      c = pushed_.back().byte;
      *offset = pushed_.back().offset;
      pushed_.pop_back();
    } else {
      *offset = source_.tell();
      c = source_.get();
    }
    if (c < 0 || !isSkipped(c)) return c;
    if (skipped) *skipped = true;
  }
}

int TemplateScanner::peekSignificant() {
  std::int64_t at;
  int c = getSignificant(&at);
  if (c >= 0) pushBack(c, at);
  return c;
}

Token TemplateScanner::scan() {
  Token token;
  token.codeAt.fill(-1);
  if (continueWord_) {
    continueWord_ = false;
    int c = peekSignificant();
    if (isWordByte(c) || c == ' ') {
      token.kind = TokenKind::ControlWord;
      token.start = position();
      collectControlWord(token);
      return token;
    }
  }
  std::int64_t at;
  int c = getSignificant(&at);
  token.start = at;
  if (c < 0) {
    token.kind = TokenKind::End;
    return token;
  }
  if (c == '{' || c == '}') {
    token.kind = c == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose;
    token.text.assign(1, static_cast<char>(c));
    return token;
  }
  if (c == '\\') {
    int d = peekSignificant();
    if (d == '*') {
      std::int64_t dAt;
      getSignificant(&dAt);
      token.kind = TokenKind::ControlWord;
      token.text = "\\*";
      return token;
    }
    if (isLetterOrDigit(d)) {
      token.kind = TokenKind::ControlWord;
      token.text = "\\";
      collectControlWord(token);
      return token;
    }
  }
  // A text run; give the first byte back and collect it with the rest.
  pushBack(c, at);
  token.kind = TokenKind::Text;
  collectText(token);
  findCodes(token);
  if (isMixedRun(token)) token.kind = TokenKind::Mixed;
  return token;
}

void TemplateScanner::collectControlWord(Token& token) {
  while (token.text.size() < Token::kMaxBytes) {
    std::int64_t at;
    bool lineBreak = false;
    int c = getSignificant(&at, &lineBreak);
    if (c < 0) return;
    if (lineBreak && token.text.size() > 1) {
      // A line break ends a control word in RTF ("\par" CR LF "Text"). The break itself is no
      // part of any token, so the word takes the space that keeps it apart from what follows.
      pushBack(c, at);
      if (c != '\\' && c != '{' && c != '}') token.text.push_back(' ');
      return;
    }
    if (isWordByte(c)) {
      token.text.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      token.text.push_back(' ');  // the space that ends a control word belongs to it
      return;
    } else {
      pushBack(c, at);
      return;
    }
  }
  continueWord_ = true;
}

void TemplateScanner::collectText(Token& token) {
  std::string& text = token.text;
  while (text.size() < Token::kMaxBytes) {
    std::int64_t at;
    int c = getSignificant(&at);
    if (c < 0) return;
    if (c == '{' || c == '}') {
      pushBack(c, at);
      return;
    }
    if (c != '\\') {
      text.push_back(static_cast<char>(c));
      continue;
    }
    // A backslash: a control word ends the run; a control symbol ("\{", "\'e4", "\~") is text.
    // The cut at 500 bytes never splits a control symbol or a "\'" escape from its digits, so that
    // the report writer never sees half of one.
    int d = peekSignificant();
    if (d == '*' || isLetterOrDigit(d)) {
      pushBack(c, at);
      return;
    }
    size_t need = d == '\'' ? 4 : (d < 0 ? 1 : 2);
    if (text.size() + need > Token::kMaxBytes) {
      pushBack(c, at);
      return;
    }
    text.push_back('\\');
    for (size_t i = 1; i < need; ++i) {
      std::int64_t dAt;
      int e = getSignificant(&dAt);
      if (e < 0) return;
      if (i >= 2 && (e == '{' || e == '}' || e == '\\')) {  // a broken escape: the brace is its own token
        pushBack(e, dAt);
        return;
      }
      text.push_back(static_cast<char>(e));
    }
  }
}

}  // namespace report
