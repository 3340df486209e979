// The template scanner: cuts a form template into RTF tokens (group open and close, control words,
// text runs) and finds the codes in each text run. CR, LF and NUL bytes never become part of a
// token; a token holds at most 500 bytes. Codes are looked for only inside one text run, which is
// why a template author changes the font between two code groups that must be seen separately.
// Every byte is scanned once: the tokens are kept with their code positions, and a repeat block's
// later passes walk the kept tokens.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/template_codes.h"
#include "report/template_source.h"

namespace report {

enum class TokenKind { GroupOpen, GroupClose, ControlWord, Text, Mixed, End };

struct Token {
  static constexpr size_t kMaxBytes = 500;
  static_assert(kCodeCount <= 64 && kMaxBytes <= 32767);

  TokenKind kind = TokenKind::End;
  std::int64_t start = 0;  // template offset of the token's first byte
  std::string text;
  // Offset of each code in a text run, -1 when absent (a run holds at most 500 bytes).
  std::array<std::int16_t, kCodeCount> codeAt{};
  std::uint64_t codeBits = 0;  // bit c set when code c is present: one test per question
  bool hasCode = false;
  // The filler writes the token as it stands wherever it is (outside a value run): a group brace,
  // a control word other than a value test mark, a text run with no code but end markers.
  bool plain = false;

  bool has(Code c) const { return (codeBits >> c) & 1u; }
  bool isText() const { return kind == TokenKind::Text || kind == TokenKind::Mixed; }
};

// The code offsets of a text run (in one pass over its bytes), and whether it combines codes that
// may not share a run.
void findCodes(Token& token);
bool isMixedRun(const Token& token);

class TemplateScanner {
 public:
  static constexpr size_t kMaxPushBack = 10;

  explicit TemplateScanner(TemplateSource& source) : source_(source) {}

  // The next token; the reference stays valid until the next call of next() or seek(). A repeat
  // block's later passes take their tokens from the kept ones: that is the path to keep short.
  const Token& next() {
    if (cursor_ < keptCount()) {
      replayPosition_ = after_[cursor_];
      return tape_[cursor_++];
    }
    return scanNext();
  }

  // Bytes consumed so far (the read position), counting skipped bytes and not counting bytes
  // pushed back.
  std::int64_t position() const;
  // Gives a byte back to be read again; false when the stack of 10 is full.
  bool pushBack(int byte, std::int64_t offset);
  // Moves to an earlier offset (to read a repeat block again); the push-back stack is cleared.
  // The start of a token already read is found among the kept tokens.
  bool seek(std::int64_t offset);

  TemplateSource& source() { return source_; }

  // The kept tokens: the index of the one next() gave last, the one at an index (nullptr beyond
  // the kept ones), and a move past kept tokens as if next() had given each of them. Indexes hold
  // while generation() stays the same.
  size_t lastIndex() const { return cursor_ - 1; }
  const Token* kept(size_t index) const { return index < keptCount() ? &tape_[index] : nullptr; }
  void skipKeptTo(size_t index) {
    cursor_ = index;
    replayPosition_ = after_[index - 1];
  }
  std::uint64_t generation() const { return generation_; }

 private:
  struct Pushed {
    int byte;
    std::int64_t offset;
  };
  // after_ holds one position per kept token; its size is cheaper to learn than the tokens'.
  size_t keptCount() const { return after_.size(); }
  const Token& scanNext();
  Token scan();
  std::int64_t bytePosition() const;
  // The next byte that is not CR, LF or NUL, with its offset; -1 at the end.
  int getSignificant(std::int64_t* offset, bool* skipped = nullptr);
  int peekSignificant();
  void collectControlWord(Token& token);
  void collectText(Token& token);

  TemplateSource& source_;
  std::vector<Pushed> pushed_;
  bool continueWord_ = false;  // the last control word was cut at 500 bytes

  // The tokens scanned so far (from tapeStart_ on, in template order) with the read position after
  // each; cursor_ is the next one to give. Replaying them gives what scanning again would give:
  // after a group open or at the start of a text run the scanner holds nothing of what came before.
  std::vector<Token> tape_;
  std::vector<std::int64_t> after_;
  size_t cursor_ = 0;
  std::int64_t replayPosition_ = 0;
  std::uint64_t generation_ = 1;  // counts the times the kept tokens were dropped
};

}  // namespace report
