/*
 * Tests the RTF template scanner, which cuts bytes from a template source into group, control
 * word, text and mixed tokens. Each token carries its start offset and the codes found in its run.
 * scanAll drains a scanner through its End token, and describe flattens the stream into one
 * "kind:text" string, so each table row can state a whole expected token sequence. The tests cover
 * byte-exact cuts, skipped CR, LF and NUL bytes, the 500-byte cut of long runs, code detection
 * with overlaps and first occurrences, seek and bounded push-back, and whether a file source gives
 * the same tokens as a memory source.
 */
#include "report/template_scanner.h"

#include <gtest/gtest.h>

namespace report {
namespace {

// Collects every token up to and including End. The guard of 100000 tokens ends the loop if a
// scanner never yields End, so a broken scanner fails the expectations instead of hanging the test
// run.
std::vector<Token> scanAll(const std::string& bytes) {
  MemoryTemplateSource source(bytes);
  TemplateScanner scanner(source);
  std::vector<Token> out;
  for (int guard = 0; guard < 100000; ++guard) {
    Token t = scanner.next();
    out.push_back(t);
    if (t.kind == TokenKind::End) break;
  }
  return out;
}

// Short names used by describe. The trailing "?" covers a value outside the enumerators, which the
// switch has no case for.
const char* kindName(TokenKind k) {
  switch (k) {
    case TokenKind::GroupOpen: return "open";
    case TokenKind::GroupClose: return "close";
    case TokenKind::ControlWord: return "word";
    case TokenKind::Text: return "text";
    case TokenKind::Mixed: return "mixed";
    case TokenKind::End: return "end";
  }
  return "?";
}

// "kind:text|kind:text|..." for compact comparisons.
std::string describe(const std::string& bytes) {
  std::string out;
  for (const Token& t : scanAll(bytes)) {
    if (!out.empty()) out += "|";
    out += kindName(t.kind);
    // Tokens with empty text, such as End, show only their kind, so the empty input describes as
    // just "end".
    if (!t.text.empty()) out += ":" + t.text;
  }
  return out;
}

// Each case spells out the full token stream, so a stray or missing token shows up as a string
// difference, and the input is printed with any failure.
TEST(TemplateScanner, CutsTokensByteExactly) {
  struct Case {
    std::string in, expected;
  } cases[] = {
      {"{\\rtf1\\ansi Hallo}", "open:{|word:\\rtf1|word:\\ansi |text:Hallo|close:}|end"},
      // The space that ends a control word belongs to it; a backslash right after does not.
      {"\\b0 x\\par\\pard", "word:\\b0 |text:x|word:\\par|word:\\pard|end"},
      // "-" and "," continue a control word.
      {"\\fi-360,5 a", "word:\\fi-360,5 |text:a|end"},
      // Control symbols are text.
      {"a\\{b\\}c\\\\d\\'e4\\~e\\-f", "text:a\\{b\\}c\\\\d\\'e4\\~e\\-f|end"},
      {"{\\*\\fldinst x}", "open:{|word:\\*|word:\\fldinst |text:x|close:}|end"},
      // CR, LF and NUL never become part of a token.
      {std::string("ab\r\ncd\0e", 8) + "\\par x", "text:abcde|word:\\par |text:x|end"},
      // A line break ends a control word as in RTF; the word keeps a space to stay apart.
      {"\\par\r\nText", "word:\\par |text:Text|end"},
      {"\\par\r\n\\pard\n{", "word:\\par|word:\\pard|open:{|end"},
      {"\\b0\r\n x", "word:\\b0 |text: x|end"},
      {"", "end"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(c.in), c.expected) << c.in;
}

TEST(TemplateScanner, TokenStartIsOffsetOfFirstByte) {
  // Expected starts: "{" at 0, "\b " at 1, "XY" at 6, "}" at 8 and End at 9. The CR LF at offsets
  // 4 and 5 belong to no token, so "XY" starts two bytes after the control word ends.
  auto tokens = scanAll("{\\b \r\nXY}");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(tokens[0].start, 0);
  EXPECT_EQ(tokens[1].start, 1);
  EXPECT_EQ(tokens[2].start, 6);  // after the skipped CR LF
  EXPECT_EQ(tokens[3].start, 8);
  EXPECT_EQ(tokens[4].start, 9);
}

TEST(TemplateScanner, LongRunsAreCutAt500Bytes) {
  // 1203 bytes of one text run come out as pieces of 500, 500 and 203 bytes plus End, and the
  // second piece starts at offset 500.
  std::string run(1203, 'a');
  auto tokens = scanAll(run);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].text.size(), 500u);
  EXPECT_EQ(tokens[1].text.size(), 500u);
  EXPECT_EQ(tokens[2].text.size(), 203u);
  EXPECT_EQ(tokens[1].start, 500);

  // A code interrupted by the cut is no code.
  std::string split = std::string(498, 'x') + "#@(12,20)";
  // The 500-byte cut falls right after the "#@" at offsets 498 and 499, so neither piece holds the
  // whole field code.
  auto parts = scanAll(split);
  EXPECT_FALSE(parts[0].has(kFieldCode));
  EXPECT_FALSE(parts[1].has(kFieldCode));

  // The cut never separates "\'" from its digits.
  std::string escape = std::string(498, 'x') + "\\'e4yy";
  auto esc = scanAll(escape);
  // The first piece stops at 498, before the backslash, rather than at 500, so the escape and the
  // bytes after it open the second piece.
  EXPECT_EQ(esc[0].text.size(), 498u);
  EXPECT_EQ(esc[1].text, "\\'e4yy");

  // A control word of 601 bytes (backslash plus 600 letters) is cut at 500. Its remaining 101
  // letters stay a control word that keeps the ending space, and "z" follows as text.
  std::string word = "\\" + std::string(600, 'a') + " z";
  auto words = scanAll(word);
  ASSERT_GE(words.size(), 3u);
  EXPECT_EQ(words[0].kind, TokenKind::ControlWord);
  EXPECT_EQ(words[0].text.size(), 500u);
  EXPECT_EQ(words[1].kind, TokenKind::ControlWord);
  EXPECT_EQ(words[1].text, std::string(101, 'a') + " ");
  EXPECT_EQ(words[2].text, "z");
}

TEST(TemplateScanner, FindsEveryCodeWithItsOverlaps) {
  // codeAt is indexed by code and holds the offset of that code's first occurrence in the token
  // text. "##V601" begins at offset 12, after the 12 bytes of "##V7012 and ", and several code
  // rows match there at once.
  auto tokens = scanAll("##V7012 and ##V601");
  const Token& t = tokens[0];
  EXPECT_EQ(t.codeAt[25], 0);  // "##V701" inside "##V7012"
  EXPECT_EQ(t.codeAt[27], 0);  // "##V7012"
  for (int row : {29, 32, 33, 34, 35, 36}) EXPECT_EQ(t.codeAt[static_cast<size_t>(row)], 12) << row;
  EXPECT_FALSE(t.has(kBlockStart));
  EXPECT_TRUE(t.hasCode);

  auto plain = scanAll("kein Code");
  EXPECT_FALSE(plain[0].hasCode);

  // Case matters: "##b" is its own code, "##c" none.
  auto lower = scanAll("##b ##c");
  EXPECT_TRUE(lower[0].has(kBlockStartEmpty));
  EXPECT_FALSE(lower[0].has(kBlockEnd));

  // First occurrence only.
  auto twice = scanAll("x#@+ #@+");
  // The first "#@+" sits at offset 1, after "x". The later one at offset 5 does not overwrite it.
  EXPECT_EQ(twice[0].codeAt[kNextRecord], 1);
}

TEST(TemplateScanner, MixedRuns) {
  struct Case {
    const char* run;
    bool mixed;
  } cases[] = {
      {"##B ##C", true},       {"##b##C", true},         {"##B##P", true},       {"##C ##S", true},
      {"#@(12,20)@#", true},   {"@# #@(12,20)", false},  {"#@+#@=", true},       {"#@=#@!", true},
      {"#@< #@>", true},       {"##K(A1)##L(A2)", true}, {"##P##S", false},      {"#@(12,20)XXXX", false},
      {"#@+ #@<", false},      {"##B #@+", false},
  };
  for (const auto& c : cases) {
    auto tokens = scanAll(c.run);
    // Only the first token is checked. Each run has no braces or backslashes and is well under 500
    // bytes, so it scans as a single token.
    EXPECT_EQ(tokens[0].kind == TokenKind::Mixed, c.mixed) << c.run;
  }
}

TEST(TemplateScanner, CodeSplitByFormattingIsNotACode) {
  // The closing brace splits the code into "#@" and "(12,20)", so no token holds it whole. In the
  // second template the code stays inside its group: it is token 2, after "{" and "\v ", and
  // "XXXX" is token 6, after "}", "{" and "\v0 ".
  auto tokens = scanAll("{\\b #@}(12,20)");
  for (const Token& t : tokens) EXPECT_FALSE(t.has(kFieldCode));
  auto apart = scanAll("{\\v #@(12,20)}{\\v0 XXXX}");
  EXPECT_TRUE(apart[2].has(kFieldCode));
  EXPECT_EQ(apart[6].text, "XXXX");
}

TEST(TemplateScanner, SeekReadsAgainAndPushBackIsBounded) {
  MemoryTemplateSource source("{\\b ab}{cd}");
  TemplateScanner scanner(source);
  scanner.next();
  scanner.next();
  Token ab = scanner.next();
  EXPECT_EQ(ab.text, "ab");
  // "ab" covers offsets 4 and 5, and the position reported after it is 6, the offset of the "}"
  // that comes next.
  EXPECT_EQ(scanner.position(), 6);
  scanner.next();
  Token open = scanner.next();
  EXPECT_EQ(open.start, 7);
  ASSERT_TRUE(scanner.seek(ab.start));
  EXPECT_EQ(scanner.next().text, "ab");
  ASSERT_TRUE(scanner.seek(0));  // the scanner itself keeps the byte that ended "ab"
  // Push-back accepts exactly kMaxPushBack bytes and refuses one more. The seek to 0 that follows
  // drops them, so the next token is again the opening brace and not pushed-back text.
  for (size_t i = 0; i < TemplateScanner::kMaxPushBack; ++i) EXPECT_TRUE(scanner.pushBack('x', 0));
  EXPECT_FALSE(scanner.pushBack('x', 0));
  ASSERT_TRUE(scanner.seek(0));
  EXPECT_EQ(scanner.next().kind, TokenKind::GroupOpen);
}

// A repeat block's later passes replay the kept tokens: from every token start the scanner gives
// the same tokens, texts, codes and read positions as a scanner reading those bytes afresh, also
// after a seek to an offset that starts no kept token.
TEST(TemplateScanner, SeekReplaysWhatAFreshScanWouldRead) {
  // The bytes combine hidden groups with codes, an escape, CR LF, a 520-byte text run, a long
  // control word and escaped braces, so replays cross the 500-byte cuts and the skipped bytes.
  const std::string bytes =
      "{\\rtf1 {\\v ##B}Ger\\'e4t\r\n{\\v #@(27,20)}XXXX{\\v @#}\\par\r\n" + std::string(520, 'w') +
      "\\" + std::string(498, 'x') + " {\\v ##P##S}\\'e4\\{{\\v ##C}}";
  struct Seen {
    TokenKind kind;
    std::int64_t start, after;
    std::string text;
    decltype(Token::codeAt) codes;
  };
  // Records each token together with the scanner position after it, so a replay must also leave
  // the read position where a fresh scan would.
  auto readFrom = [&](TemplateScanner& s) {
    std::vector<Seen> out;
    for (;;) {
      const Token& t = s.next();
      out.push_back({t.kind, t.start, s.position(), t.text, t.codeAt});
      if (t.kind == TokenKind::End) return out;
    }
  };
  MemoryTemplateSource source(bytes);
  TemplateScanner kept(source);
  const std::vector<Seen> all = readFrom(kept);
  std::vector<std::int64_t> offsets;
  for (const auto& t : all) offsets.push_back(t.start);
  offsets.push_back(5);  // inside a control word: read afresh from there
  offsets.push_back(0);
  for (std::int64_t offset : offsets) {
    ASSERT_TRUE(kept.seek(offset));
    EXPECT_EQ(kept.position(), offset);
    MemoryTemplateSource again(bytes);
    TemplateScanner fresh(again);
    ASSERT_TRUE(fresh.seek(offset));
    // kept has already scanned the whole template before each seek, while fresh seeks on a new
    // source, so any difference comes from state that survives a seek.
    const auto a = readFrom(kept), b = readFrom(fresh);
    ASSERT_EQ(a.size(), b.size()) << offset;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].kind, b[i].kind) << offset << " " << i;
      EXPECT_EQ(a[i].start, b[i].start) << offset << " " << i;
      EXPECT_EQ(a[i].after, b[i].after) << offset << " " << i;
      EXPECT_EQ(a[i].text, b[i].text) << offset << " " << i;
      EXPECT_EQ(a[i].codes, b[i].codes) << offset << " " << i;
    }
  }
}

TEST(TemplateScanner, FileSourceReadsAcrossItsBuffer) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "{\\b x" + std::to_string(i) + "}";
  // The file goes under TNV_TEST_TMP when that is set and under /tmp otherwise. The shell's mkdir
  // -p creates the folder and returns 0 if it already exists.
  std::string dir = std::getenv("TNV_TEST_TMP") ? std::getenv("TNV_TEST_TMP") : "/tmp";
  std::string cmd = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string path = dir + "/scan.frm";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  FileTemplateSource file;
  ASSERT_TRUE(file.open(path));
  TemplateScanner fromFile(file);
  MemoryTemplateSource memory(bytes);
  TemplateScanner fromMemory(memory);
  int count = 0;
  std::int64_t seekTo = 0;
  for (;;) {
    Token a = fromFile.next(), b = fromMemory.next();
    ASSERT_EQ(a.text, b.text);
    ASSERT_EQ(a.start, b.start);
    // Each group yields four tokens ("{", "\b ", "xN", "}"), so the 4000th token is the "}" of
    // group 999, and its start is kept for the seek after the full pass.
    if (++count == 4000) seekTo = a.start;
    if (a.kind == TokenKind::End) break;
  }
  ASSERT_TRUE(fromFile.seek(seekTo));
  ASSERT_TRUE(fromMemory.seek(seekTo));
  EXPECT_EQ(fromFile.next().text, fromMemory.next().text);
  EXPECT_EQ(fromFile.position(), fromMemory.position());
}

}  // namespace
}  // namespace report
