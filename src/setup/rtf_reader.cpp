#include "setup/rtf_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

namespace setup {
namespace {

constexpr std::size_t kMaxDepth = 1000;     // deeper groups share the state of this depth
constexpr std::size_t kMaxWordLength = 32;  // longer control words are cut (and still consumed)
constexpr long kMaxParameter = 1L << 30;

// Destinations whose text is not part of the document.
bool isHiddenDestination(const std::string& word) {
  static const char* const hidden[] = {
      "fonttbl",   "colortbl",  "stylesheet", "info",      "pict",      "header",   "headerl",
      "headerr",   "headerf",   "footer",     "footerl",   "footerr",   "footerf",  "object",
      "objdata",   "listtable", "listoverridetable",       "themedata", "datastore", "xmlnstbl",
      "rsidtbl",   "generator", "latentstyles", "filetbl", "revtbl",    "fldinst",  "bkmkstart",
      "bkmkend",   "nonshppict", "footnote",  "annotation", "atnid",    "atnauthor", "pn",
      "txe",       "xe",        "tc",         "private",   "userprops", "docvar",   "blipuid",
      "mmathPr",   "shpinst",   "sp",         "sn",        "sv",        "template", "formfield",
  };
  for (const char* h : hidden)
    if (word == h) return true;
  return false;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char32_t kReplacement = 0xFFFD;

struct ParagraphFormat {
  RtfAlignment alignment = RtfAlignment::Left;
  int leftIndent = 0, rightIndent = 0, firstLineIndent = 0, spaceBefore = 0, spaceAfter = 0;
};

struct GroupState {
  RtfCharFormat chars;
  ParagraphFormat paragraph;
  bool hidden = false;
  int unicodeSkip = 1;  // \ucN: stand-in characters after each \uN
};

int clampTwips(long v) { return static_cast<int>(std::clamp(v, -31680L, 31680L)); }  // +-22 inch

class Reader {
 public:
  explicit Reader(const std::string& rtf) : in_(rtf) {}

  RtfDocument read() {
    while (pos_ < in_.size()) step();
    endParagraph(false);
    return std::move(document_);
  }

 private:
  GroupState& state() { return stack_.back(); }

  void step() {
    char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      flush();
      skipFallback_ = 0;
      if (stack_.size() < kMaxDepth) stack_.push_back(stack_.back());
      else ++overflow_;
      return;
    }
    if (c == '}') {
      ++pos_;
      flush();
      skipFallback_ = 0;
      if (overflow_ > 0) --overflow_;
      else if (stack_.size() > 1) stack_.pop_back();
      return;
    }
    if (c == '\\') {
      ++pos_;
      control();
      return;
    }
    ++pos_;
    if (c == '\r' || c == '\n') return;  // line breaks of the file are not text
    ansiCharacter(static_cast<unsigned char>(c));
  }

  // One character of the document in Windows-1252, unless it stands in for the \uN before it.
  void ansiCharacter(unsigned char c) {
    if (skipFallback_ > 0) {
      --skipFallback_;
      return;
    }
    if (state().hidden) return;
    if (c < 0x20 && c != '\t') return;  // control bytes show nothing
    pendingHighSurrogate();
    pending_.push_back(static_cast<char>(c));
  }

  void unicodeCharacter(unsigned long cp) {
    if (state().hidden) return;
    if (cp >= 0xD800 && cp <= 0xDBFF) {  // the first half of a pair: wait for the second
      pendingHighSurrogate();
      highSurrogate_ = cp;
      return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      if (highSurrogate_ != 0) {
        cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
        highSurrogate_ = 0;
      } else {
        cp = kReplacement;
      }
    } else {
      pendingHighSurrogate();
    }
    if (cp < 0x20 && cp != '\t') return;
    if (cp > 0x10FFFF) cp = kReplacement;
    flushPending();
    platform::appendUtf8(run().text, static_cast<char32_t>(cp));
  }

  // A first half of a surrogate pair without its second shows as the replacement character.
  void pendingHighSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    flushPending();
    platform::appendUtf8(run().text, kReplacement);
  }

  // Text that is no stand-in character: line breaks, tabs inside a paragraph.
  void literal(char c) {
    if (state().hidden) return;
    pendingHighSurrogate();
    pending_.push_back(c);
  }

  void control() {
    if (pos_ >= in_.size()) return;
    char d = in_[pos_];
    if (!isLetter(d)) {
      ++pos_;
      controlSymbol(d);
      return;
    }
    std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
    std::string word = in_.substr(start, std::min(pos_ - start, kMaxWordLength));
    bool hasParameter = false;
    long parameter = 0;
    bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1]);
    if (negative) ++pos_;
    while (pos_ < in_.size() && isDigit(in_[pos_])) {
      hasParameter = true;
      parameter = std::min(parameter * 10 + (in_[pos_] - '0'), kMaxParameter);
      ++pos_;
    }
    if (negative) parameter = -parameter;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    controlWord(word, hasParameter, parameter);
  }

  void controlSymbol(char d) {
    switch (d) {
      case '\\':
      case '{':
      case '}':
        ansiCharacter(static_cast<unsigned char>(d));
        return;
      case '\'': {
        int hi = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
        int lo = hi >= 0 && pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
        pos_ += (hi >= 0) + (lo >= 0);
        if (hi >= 0 && lo >= 0) ansiCharacter(static_cast<unsigned char>(hi * 16 + lo));
        return;
      }
      case '*':  // an optional destination: this reader knows none of them
        flush();
        state().hidden = true;
        return;
      case '~':
        ansiCharacter(0xA0);
        return;
      case '_':
        ansiCharacter('-');
        return;
      case '\r':
      case '\n':  // a backslash before a line break of the file is a paragraph mark
        skipFallback_ = 0;
        if (!state().hidden) endParagraph(true);
        return;
      default:  // \- (optional hyphen), \: (index), \| (formula)
        return;
    }
  }

  void controlWord(const std::string& word, bool hasParameter, long parameter) {
    skipFallback_ = 0;
    GroupState& s = state();
    auto on = [&] { return !hasParameter || parameter != 0; };

    if (word == "u" && hasParameter) {
      long cp = parameter < 0 ? parameter + 65536 : parameter;  // above 32767 written negative
      unicodeCharacter(cp < 0 ? kReplacement : static_cast<unsigned long>(cp));
      skipFallback_ = s.unicodeSkip;
      return;
    }
    if (word == "uc") {
      s.unicodeSkip = static_cast<int>(std::clamp(hasParameter ? parameter : 1L, 0L, 10L));
      return;
    }
    if (word == "bin") {  // raw bytes follow, text or not
      std::size_t skip = hasParameter && parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
      pos_ += std::min(skip, in_.size() - pos_);
      return;
    }
    if (isHiddenDestination(word)) {
      flush();
      s.hidden = true;
      return;
    }
    // Paragraph marks and special characters.
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
      if (!s.hidden) endParagraph(true);
      return;
    }
    if (word == "line") return literal('\n');
    if (word == "tab" || word == "cell") return literal('\t');
    struct Special {
      const char* word;
      unsigned char ansi;
    };
    static const Special specials[] = {{"emdash", 0x97}, {"endash", 0x96},    {"bullet", 0x95},
                                       {"lquote", 0x91}, {"rquote", 0x92},    {"ldblquote", 0x93},
                                       {"rdblquote", 0x94}, {"emspace", ' '}, {"enspace", ' '}};
    for (const auto& sp : specials)
      if (word == sp.word) return ansiCharacter(sp.ansi);

    // Character formatting.
    RtfCharFormat chars = s.chars;
    if (word == "plain") chars = RtfCharFormat{};
    else if (word == "b") chars.bold = on();
    else if (word == "i") chars.italic = on();
    else if (word == "strike" || word == "striked") chars.strike = on();
    else if (word == "ulnone") chars.underline = false;
    else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "ulw" || word == "ulth" ||
             word == "ulwave" || word == "uldashd" || word == "ulhwave")
      chars.underline = on();
    else if (word == "fs") chars.halfPoints = static_cast<int>(std::clamp(hasParameter ? parameter : 24L, 0L, 3276L));
    if (!(chars == s.chars)) {
      flush();
      s.chars = chars;
      return;
    }

    // Paragraph formatting (taken for the paragraph when its mark comes).
    ParagraphFormat& p = s.paragraph;
    if (word == "pard") p = ParagraphFormat{};
    else if (word == "ql") p.alignment = RtfAlignment::Left;
    else if (word == "qc") p.alignment = RtfAlignment::Center;
    else if (word == "qr") p.alignment = RtfAlignment::Right;
    else if (word == "qj" || word == "qd") p.alignment = RtfAlignment::Justify;
    else if (word == "li" || word == "lin") p.leftIndent = clampTwips(parameter);
    else if (word == "ri" || word == "rin") p.rightIndent = clampTwips(parameter);
    else if (word == "fi") p.firstLineIndent = clampTwips(parameter);
    else if (word == "sb") p.spaceBefore = clampTwips(std::max(parameter, 0L));
    else if (word == "sa") p.spaceAfter = clampTwips(std::max(parameter, 0L));
    // Anything else changes nothing that is shown here.
  }

  RtfRun& run() {
    auto& runs = paragraph_.runs;
    if (runs.empty() || !(runs.back().format == state().chars)) runs.push_back(RtfRun{state().chars, {}});
    return runs.back();
  }

  void flushPending() {
    if (pending_.empty()) return;
    std::string text = platform::ansiToUtf8(pending_);
    pending_.clear();
    run().text += text;
  }

  void flush() {
    pendingHighSurrogate();
    flushPending();
  }

  // A paragraph mark (always) or the end of the document (only when text is waiting).
  void endParagraph(bool mark) {
    flush();
    if (!mark && paragraph_.runs.empty()) return;
    const ParagraphFormat& f = state().paragraph;
    paragraph_.alignment = f.alignment;
    paragraph_.leftIndent = f.leftIndent;
    paragraph_.rightIndent = f.rightIndent;
    paragraph_.firstLineIndent = f.firstLineIndent;
    paragraph_.spaceBefore = f.spaceBefore;
    paragraph_.spaceAfter = f.spaceAfter;
    std::erase_if(paragraph_.runs, [](const RtfRun& r) { return r.text.empty(); });
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = RtfParagraph{};
  }

  const std::string& in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> stack_{GroupState{}};
  std::size_t overflow_ = 0;  // groups opened beyond kMaxDepth
  int skipFallback_ = 0;      // stand-in characters still to pass over after \uN
  unsigned long highSurrogate_ = 0;
  std::string pending_;  // Windows-1252 bytes of the current run, converted when it ends
  RtfParagraph paragraph_;
  RtfDocument document_;
};

}  // namespace

std::string RtfParagraph::text() const {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

RtfDocument ReadRtf(const std::string& rtf) { return Reader(rtf).read(); }

std::string PlainText(const RtfDocument& document) {
  std::string out;
  for (std::size_t i = 0; i < document.paragraphs.size(); ++i) {
    if (i > 0) out += '\n';
    out += document.paragraphs[i].text();
  }
  // Blank lines at the end say nothing.
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string RtfToText(const std::string& rtf) { return PlainText(ReadRtf(rtf)); }

}  // namespace setup
