#include "report/report_writer.h"

#include <gtest/gtest.h>

#include "report/rtf_escape.h"
#include "report/support/test_dir.h"

namespace report {
namespace {

class ReportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = test::testDir() + "/writer.rtf"; ASSERT_TRUE(writer_.open(path_)); }
  std::string finish() {
    EXPECT_TRUE(writer_.close());
    return test::readAll(path_);
  }
  std::string path_;
  ReportWriter writer_;
};

TEST_F(ReportWriterTest, GroupCloseAlwaysEndsTheLine) {
  writer_.write("{");
  writer_.write("\\b ");
  writer_.write("x");
  writer_.write("}");
  writer_.write("");  // an empty token is one space
  EXPECT_EQ(finish(), "{\\b x}\r\n ");
}

TEST_F(ReportWriterTest, LongRunIsCutAtColumn100) {
  writer_.write(std::string(80, 'a'));
  EXPECT_EQ(writer_.column(), 80);
  std::string run(150, 'b');
  writer_.write(run);
  EXPECT_EQ(writer_.column(), 0);
  std::string expected = std::string(80, 'a') + std::string(20, 'b') + "\r\n" + std::string(130, 'b') + "\r\n";
  EXPECT_EQ(writer_.position(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(finish(), expected);
}

TEST_F(ReportWriterTest, GroupOpenBreaksOnlyPastColumn99) {
  writer_.write(std::string(99, 'a'));
  writer_.write("{");
  EXPECT_EQ(writer_.column(), 0);
  writer_.write(std::string(98, 'a'));
  writer_.write("{");
  EXPECT_EQ(writer_.column(), 99);
  EXPECT_EQ(finish(), std::string(99, 'a') + "{\r\n" + std::string(98, 'a') + "{");
}

TEST_F(ReportWriterTest, CutNeverSplitsAnEscape) {
  writer_.write(std::string(80, 'a'));
  std::string run = std::string(18, 'b') + "\\'fc" + std::string(130, 'c');  // the cut at 20 falls inside
  writer_.write(run);
  std::string out = finish();
  EXPECT_EQ(out.substr(80, 22), std::string(18, 'b') + "\\'fc");
  EXPECT_EQ(out.substr(102, 2), "\r\n");
  // A control symbol is not split either.
  ASSERT_TRUE(writer_.open(path_));
  writer_.write(std::string(80, 'a'));
  writer_.write(std::string(19, 'b') + "\\{" + std::string(130, 'c'));
  out = finish();
  EXPECT_EQ(out.substr(99, 4), "\\{\r\n");
}

TEST_F(ReportWriterTest, StepBackOverwritesAndCloseCutsTheRest) {
  writer_.write("{");
  std::int64_t mark = writer_.position();
  writer_.write("\\v ");
  writer_.write("##P");
  EXPECT_EQ(writer_.column(), 7);
  writer_.stepBack(mark);
  EXPECT_EQ(writer_.column(), 1);
  writer_.write("x");
  EXPECT_EQ(finish(), "{x");
}

TEST_F(ReportWriterTest, WatchMapsBytesAcrossInsertedLineBreaks) {
  writer_.write(std::string(95, 'a'));
  std::vector<std::int64_t> at(6, -1);
  writer_.write("##R(0003)" + std::string(100, 'z'), 2, &at);  // "R(0003" straddles the cut at 5 bytes
  EXPECT_EQ(at[0], 97);   // 'R'
  EXPECT_EQ(at[2], 99);   // '0'
  EXPECT_EQ(at[3], 102);  // after CR LF
  EXPECT_TRUE(writer_.overwriteAt(at[3], "9"));
  std::string out = finish();
  EXPECT_EQ(out.substr(95, 10), "##R(0\r\n903");
}

// Step-backs and overwrites land on the right bytes whether they fall in the writer's own buffer
// or behind what it has already written out to the file.
TEST_F(ReportWriterTest, StepBackAndOverwriteWorkOnBothSidesOfAWriteOut) {
  std::string expected;
  auto put = [&](const std::string& token) {
    writer_.write(token);
    expected += token;
    if (token.back() == '}') expected += "\r\n";
  };
  put("{");
  const std::int64_t first = writer_.position();
  put("}");
  for (int i = 0; i < 5000; ++i) put("{" + std::to_string(i) + "}");  // far beyond one write-out
  const std::int64_t near = writer_.position();
  put("{");
  put("drop}");
  writer_.stepBack(near);  // inside the buffer
  expected.resize(static_cast<size_t>(near));
  put("{kept}");
  ASSERT_TRUE(writer_.overwriteAt(first, "X"));  // long written out
  expected[static_cast<size_t>(first)] = 'X';
  ASSERT_TRUE(writer_.overwriteAt(near + 1, "K"));
  expected[static_cast<size_t>(near + 1)] = 'K';
  EXPECT_EQ(finish(), expected);

  // A step back behind the written-out part: the rest of the file is cut at close.
  ASSERT_TRUE(writer_.open(path_));
  for (int i = 0; i < 5000; ++i) writer_.write("{" + std::to_string(i) + "}");
  writer_.stepBack(3);
  writer_.write("Z");
  EXPECT_EQ(finish(), "{0}Z");
}

TEST_F(ReportWriterTest, LaidOutRunsPutWhatWritingTokenByTokenWrites) {
  const std::vector<std::vector<std::string>> runs = {
      {"}", "{", "\\b ", "Ger\\'e4t: ", "}"},
      {std::string(150, 'a'), "{", std::string(120, 'b') + "\\'fc" + std::string(90, 'c'), "\\par "},
      {"", "\\tab ", std::string(99, 'd'), "{"},
  };
  for (const auto& run : runs)
    for (int column : {0, 1, 40, 99, 150, 199}) {
      ReportWriter byToken, laidOut;
      ASSERT_TRUE(byToken.open(path_ + ".a"));
      ASSERT_TRUE(laidOut.open(path_ + ".b"));
      const std::string lead(static_cast<size_t>(column), 'x');  // no line end below column 200
      byToken.write(lead);
      laidOut.write(lead);
      std::string bytes;
      int after = laidOut.column();
      for (const auto& token : run) {
        byToken.write(token);
        after = ReportWriter::layOut(token, after, bytes);
      }
      laidOut.putLaidOut(bytes, after);
      EXPECT_EQ(laidOut.column(), byToken.column()) << column;
      EXPECT_EQ(laidOut.position(), byToken.position()) << column;
      ASSERT_TRUE(byToken.close());
      ASSERT_TRUE(laidOut.close());
      EXPECT_EQ(test::readAll(path_ + ".b"), test::readAll(path_ + ".a")) << column << " " << run.front();
    }
}

TEST(ReportWriterLayout, ARunThatStartsWithABraceIsLaidOutAlikeFromEveryColumn) {
  const std::vector<std::vector<std::string>> runs = {
      {"}", "{", "\\b ", std::string(150, 'a'), "}"},
      {std::string(99, 'b') + "}", "\\par ", std::string(120, 'c')},
  };
  for (const auto& run : runs) {
    ASSERT_TRUE(ReportWriter::laysOutAlike(run.front()));
    std::string fromZero;
    int after = 0;
    for (const auto& token : run) after = ReportWriter::layOut(token, after, fromZero);
    for (int column = 0; column <= ReportWriter::kBreakAfter; ++column) {
      std::string bytes;
      int at = column;
      for (const auto& token : run) at = ReportWriter::layOut(token, at, bytes);
      EXPECT_EQ(bytes, fromZero) << column;
      EXPECT_EQ(at, after) << column;
    }
  }
  EXPECT_FALSE(ReportWriter::laysOutAlike(std::string(100, 'x') + "}"));  // cut past column 99
  EXPECT_FALSE(ReportWriter::laysOutAlike("{"));
}

TEST(RtfEscape, Values) {
  EXPECT_EQ(EscapeRtf("M\xfcller"), "M\\'fcller");
  EXPECT_EQ(EscapeRtf("a{b}c\\d"), "a\\{b\\}c\\\\d");
  EXPECT_EQ(EscapeRtf("a\tb\x01"), "a b ");
  EXPECT_EQ(EscapeRtf("\x7f\x80"), "\\'7f\\'80");
  std::string many(200, '\xe4');
  std::string escaped = EscapeRtf(many);
  EXPECT_EQ(escaped.size(), 500u);  // 125 escapes of four bytes
  EXPECT_EQ(EscapeRtf(std::string(499, 'a') + "{"), std::string(499, 'a'));  // the escape does not fit
  EXPECT_EQ(EscapeRtf(std::string(600, 'a')), std::string(500, 'a'));
  // Into a reused buffer: what it held before is gone, also when the value is empty.
  std::string reused = "earlier value {}";
  EscapeRtfInto("Pr\xfc" "fer {1}", reused);
  EXPECT_EQ(reused, "Pr\\'fcfer \\{1\\}");
  EscapeRtfInto("", reused);
  EXPECT_EQ(reused, "");
}

TEST(Alignment, RebuildsValuesInColumns) {
  struct Case {
    int field;
    const char* value;
    const char* expected;
  } cases[] = {
      {3, "0,35 Ohm", " 0,35  Ohm "},
      {7, ">99,9 MOhm", ">99,9 MOhm"},
      {7, "12.5 MOhm", "12.5   MOhm"},
      {4, "< 0,2 Ohm", "<    0,2   Ohm "},
      {3, "17 Ohm", "17     Ohm "},       // no decimals: the separator becomes a space
      {86, "230,1 V", "  230,1  V "},
      {355, "1,25 mA", "    1,2 mA"},
      {285, "12", "   12      "},
      {1, "1,5 mm2", "1,5 mm\xb2"},
      {3, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AlignValue(c.field, c.value), c.expected) << c.field << " " << c.value;
  EXPECT_FALSE(alignmentOn());
  setAlignment(true);
  EXPECT_TRUE(alignmentOn());
  setAlignment(false);
}

// Cutting a range out while writing must give exactly what writing everything and removing the
// range from the finished file gives, whatever comes after: step backs, overwrites of earlier
// bytes (in the buffer, written out, or inside a cut), write-outs, refused cuts.
TEST(ReportWriterCuts, SameBytesAsRemovingTheRangesAfterwards) {
  const std::string dir = test::testDir();
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    unsigned state = seed * 2654435761u;
    auto next = [&](unsigned n) {
      state = state * 1103515245u + 12345u;
      return (state >> 8) % n;
    };
    ReportWriter cutting, plain;
    ASSERT_TRUE(cutting.open(dir + "/cut.rtf"));
    ASSERT_TRUE(plain.open(dir + "/plain.rtf"));
    std::vector<std::pair<std::int64_t, std::int64_t>> removed;  // what the plain file loses afterwards
    std::vector<std::int64_t> watched;
    std::int64_t lastOpen = 0, blockStart = -1;
    const int steps = seed % 4 == 0 ? 30000 : 600;  // some runs write out many times
    for (int step = 0; step < steps; ++step) {
      unsigned what = next(100);
      std::string token;
      if (what < 15) {
        lastOpen = plain.position();
        token = "{";
      } else if (what < 30) {
        token = "}";
      } else if (what < 34 && blockStart < 0) {
        blockStart = lastOpen;  // a condition block opens at the last group
      } else if (what < 40 && blockStart >= 0 && blockStart < lastOpen) {
        ASSERT_EQ(cutting.position(), plain.position());
        if (removed.empty() || blockStart >= removed.back().second) {
          // A refused cut (written out already) stays in both.
          if (cutting.cut(blockStart, lastOpen)) removed.emplace_back(blockStart, lastOpen);
        }
        blockStart = -1;
      } else if (what < 44) {
        cutting.stepBack(lastOpen);
        plain.stepBack(lastOpen);
      } else if (what < 47 && !watched.empty()) {
        std::int64_t at = watched[next(static_cast<unsigned>(watched.size()))];
        if (at < plain.position()) {
          std::string digit(1, static_cast<char>('0' + next(10)));
          EXPECT_TRUE(cutting.overwriteAt(at, digit));
          EXPECT_TRUE(plain.overwriteAt(at, digit));
        }
      } else {
        token = std::string(next(3) == 0 ? 150 : 1 + next(30), static_cast<char>('a' + next(26)));
        if (what < 55) token += "\\'fc";
      }
      if (!token.empty()) {
        std::vector<std::int64_t> w(1, -1);
        cutting.write(token);
        plain.write(token, 0, &w);
        watched.push_back(w[0]);
      }
      ASSERT_EQ(cutting.position(), plain.position());
      ASSERT_EQ(cutting.column(), plain.column());
    }
    ASSERT_TRUE(cutting.close());
    ASSERT_TRUE(plain.close());
    std::string expected = test::readAll(dir + "/plain.rtf");
    // The step backs may have cut the plain file short of a range: only what is there goes.
    for (auto r = removed.rbegin(); r != removed.rend(); ++r)
      if (r->first < static_cast<std::int64_t>(expected.size()))
        expected.erase(static_cast<size_t>(r->first), static_cast<size_t>(r->second - r->first));
    EXPECT_EQ(test::readAll(dir + "/cut.rtf"), expected);
  }
}

}  // namespace
}  // namespace report
