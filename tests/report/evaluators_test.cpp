/*
 * Unit tests of the evaluators behind form field codes. EvaluateFormula computes an arithmetic
 * expression and right-aligns the result in a run of fixed width. DateValue adds months to a date
 * and formats it through RenderDate. IdentifierValue builds a prefixed device identifier, either
 * as text or as a Code 128 barcode, and readDouble and leadingNumber read numbers from text. The
 * evaluators get field values only through callbacks, so each test feeds them from a std::map.
 * Failure shows as a run of '#' as wide as the field, a single space, or ****, depending on the
 * evaluator.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>

#include "report/date_code.h"
#include "report/formula.h"
#include "report/identifier_code.h"
#include "report/numbers.h"

namespace report {
namespace {

// A field missing from the map reads as empty text, which the formula writes as spaces.
FieldOperands fieldsOf(std::map<int, std::string> texts) {
  return [texts](int n) {
    auto it = texts.find(n);
    return operandFromText(it == texts.end() ? "" : it->second);
  };
}

TEST(Formula, WritesIntoTheValueRun) {
  // code is the rest of the field code: an expression, a comma, the decimals and ')'. Positive
  // decimals give exactly that many digits, at most six; negative ones give at most that many, so
  // 1/4 with -4 gives 0.25. Worked example: 10k/4 is 2500, which takes four characters, so a width
  // of 3 gives ###.
  struct Case {
    const char* code;
    size_t width;
    std::map<int, std::string> fields;
    const char* expected;
  } cases[] = {
      {"F3*2,-2)", 8, {{3, "1.5"}}, "       3"},
      {"F3*2,-2)", 8, {{3, "1,5"}}, "       2"},  // reading stops at the comma
      {"F3*2,-2)", 8, {}, "        "},             // empty field: spaces
      {"2^3^2,0)", 4, {}, "  64"},                  // equal priorities group from the left
      {"SIN 30,2)", 6, {}, "######"},               // a function needs its parenthesis
      {"sin(30),2)", 6, {}, "  0.50"},
      {"1/0,2)", 6, {}, "######"},
      {"10k/4,0)", 6, {}, "  2500"},
      {"10k/4,0)", 3, {}, "###"},                   // does not fit
      {",2)", 5, {}, "     "},                      // empty expression
      {"1+2*3,0)", 3, {}, "  7"},
      {"(1+2)*3,0)", 3, {}, "  9"},
      {"-2^2,0)", 3, {}, "  4"},                    // the unary minus binds first
      {"2*-3,0)", 3, {}, " -6"},
      {"-(2+3),0)", 3, {}, " -5"},
      {"--3,0)", 3, {}, "###"},
      {"3+,0)", 3, {}, "###"},
      {"(1+2,0)", 3, {}, "###"},
      {"1+2),0)", 3, {}, "###"},
      {"1/3,3)", 6, {}, " 0.333"},
      {"1/4,-4)", 6, {}, "  0.25"},
      {"2.50,-2)", 6, {}, "   2.5"},
      {"7,9)", 10, {}, "  7.000000"},                // decimals limited to 6
      {"PI,4)", 6, {}, "3.1416"},
      {"e,3)", 5, {}, "2.718"},
      {"5m*2,3)", 6, {}, " 0.010"},
      {"2u,7)", 10, {}, "  0.000002"},
      {"3\xb5*1M,0)", 3, {}, "  3"},
      {"1e3+1,0)", 5, {}, " 1001"},
      {"1.2.3,0)", 3, {}, "###"},
      {"FOO(1),0)", 3, {}, "###"},
      {"1 ? 2,0)", 3, {}, "###"},
      {"F551,0)", 3, {}, "###"},
      {"F2,0)", 3, {{2, "abc"}}, "###"},
      {"LN(0),0)", 3, {}, "###"},
      {"LG(1000),0)", 3, {}, "  3"},
      {"DB(10),0)", 3, {}, " 20"},
      {"ABS(-4)+SGN(0)+SGN(-2),0)", 3, {}, "  4"},
      {"ASIN(1),0)", 3, {}, " 90"},
      {"ATAN(1),1)", 5, {}, " 45.0"},
      {"COS(90),3)", 6, {}, " 0.000"},
      {"TAN(45),2)", 5, {}, " 1.00"},
      {"1e21,0)", 10, {}, "##########"},
      {"2^3,0", 3, {}, "###"},                      // the code must end with ")"
      {"((((((((1)))))))),0)", 3, {}, "  1"},       // eight parentheses
      {"(((((((((1))))))))),0)", 3, {}, "###"},     // nine
  };
  for (const auto& c : cases)
    EXPECT_EQ(EvaluateFormula(c.code, c.width, fieldsOf(c.fields)), c.expected) << c.code;
}

TEST(Formula, PendingItemsAreLimited) {
  std::string ok = "1";
  for (int i = 0; i < 23; ++i) ok += "+1";  // 24 numbers and 23 operators: 47 items
  EXPECT_EQ(EvaluateFormula(ok + ",0)", 3, nullptr), " 24");
  std::string deep = "1";
  for (int i = 0; i < 30; ++i) deep = "-" + deep;
  // A stack of unary minuses fails, as --3 does in the table.
  EXPECT_EQ(EvaluateFormula(deep + ",0)", 3, nullptr), "###");
  std::string wide;
  for (int i = 0; i < 20; ++i) wide += "1^";
  wide += "1";
  // 1^1^...^1 groups from the left, so the output takes each operator at once: fine.
  EXPECT_NE(EvaluateFormula(wide + ",0)", 30, nullptr), std::string(30, '#'));
  std::string pile = "1";
  for (int i = 0; i < 25; ++i) pile += "+2*";
  pile += "1";
  // 26 numbers and 50 operators: more than 49 items of output and waiting operators.
  EXPECT_EQ(EvaluateFormula(pile + ",0)", 30, nullptr), std::string(30, '#'));
}

TEST(DateCode, ComputesAndRenders) {
  std::map<int, std::string> f = {{5, "31.01.99"}, {6, "12"}, {7, "20.01.2005"}, {8, "kein Datum"}};
  // The second callback serves a minus before the field: -F5 starts from 01.06.2004, and three
  // months later gives 01.09.2004.
  DateFields fields{[&](int n) { return f.count(n) ? f[n] : std::string(); },
                    [&](int n) { return n == 5 ? std::string("01.06.2004") : std::string(); }};
  // Adding months cuts the day to the month's end: 31.01.2005 plus one month gives 28.02.2005.
  // Adding can cross the year: 15.11.04 plus two months gives 15.01.2005. Any of these gives one
  // space: a bad date, 100 or -1 months, the year 1989, F5.1, F999, or a code lacking ',' or ')'.
  struct Case {
    const char* code;
    const char* format;
    const char* expected;
  } cases[] = {
      {"F5,12)", "dd.mm.yy", "31.01.00"},
      {"2005.01.31,1)", "dd.mm.yyyy", "28.02.2005"},
      {"F5,0,5)", "dd.mm.yy", "14.02.99"},        // half a month is 14 days
      {"F7,0,5)", "dd.mm.yyyy", "03.02.2005"},    // 20 January and 14 days
      {"F5,F6)", "dd.mm.yy", "31.01.00"},
      {"-F5,3)", "dd.mm.yyyy", "01.09.2004"},
      {"29.02.04,12)", "dd.mm.yyyy", "28.02.2005"},
      {"31.08.04,1)", "d.m.yy", "30.9.04"},
      {"15.11.04,2)", "yyyy-mm-dd", "2005-01-15"},
      {"F8,1)", "dd.mm.yy", " "},
      {"F5,100)", "dd.mm.yy", " "},
      {"F5,-1)", "dd.mm.yy", " "},
      {"32.01.04,1)", "dd.mm.yy", " "},
      {"01.13.04,1)", "dd.mm.yy", " "},
      {"01.01.1989,1)", "dd.mm.yy", " "},
      {"F5.1,1)", "dd.mm.yy", " "},
      {"F5", "dd.mm.yy", " "},
      {"F5)", "dd.mm.yy", " "},
      {"F999,1)", "dd.mm.yy", " "},
  };
  for (const auto& c : cases) EXPECT_EQ(DateValue(c.code, c.format, fields), c.expected) << c.code;
}

TEST(DateCode, RenderingRules) {
  // The arguments are year, month and day, so 4, 3, 5 render as 5.3.04; under yyyy a two-digit
  // year becomes 2004, or 1999 for 99.
  EXPECT_EQ(RenderDate("d.m.yy", 4, 3, 5), "5.3.04");
  EXPECT_EQ(RenderDate("d.M.Y", 12, 11, 25), "25.11.12");  // one letter: no leading zero, not a cut
  EXPECT_EQ(RenderDate("dMy", 0, 1, 9), "9100");
  EXPECT_EQ(RenderDate("[d]", 4, 3, 5), "[5]");  // the bytes beside the letters stay as they are
  EXPECT_EQ(RenderDate("yyyy-mm-dd", 4, 3, 5), "2004-03-05");
  EXPECT_EQ(RenderDate("DD/MM/YYYY", 99, 12, 31), "31/12/1999");
  EXPECT_EQ(RenderDate("Tag d. m. y", 4, 3, 5), "Tag 5. 3. 04");
  EXPECT_EQ(RenderDate("dd.mm.yy dd", 4, 3, 5), "05.03.04 ");  // a fourth part is dropped
  EXPECT_EQ(RenderDate("", 4, 3, 5), "");
  // The short date format comes from the system, so only its presence is checked.
  EXPECT_FALSE(SystemShortDateFormat().empty());
}

TEST(IdentifierCode, TextAndBarcode) {
  std::map<int, std::string> f = {{27, "A-0815"}, {28, "x{y"}};
  IdentifierFields fields{[&](int n) { return f.count(n) ? f[n] : std::string(); },
                          [&](int n) { return n == 27 ? std::string("B-1") : std::string(); }};
  // Kind 1 is text: PM01- followed by the field's value. That makes 11 characters, which fit a
  // width of 20 but not 10.
  EXPECT_EQ(IdentifierValue("1;27,20)", fields), "PM01-A-0815");
  EXPECT_EQ(IdentifierValue("1;27,10)", fields), "****");
  EXPECT_EQ(IdentifierValue("1;-27,20)", fields), "PM01-B-1");
  // Kind 3, a missing ')', field 0 and width 257 are all refused.
  EXPECT_EQ(IdentifierValue("3;27,20)", fields), "****");
  EXPECT_EQ(IdentifierValue("1;27,20", fields), "****");
  EXPECT_EQ(IdentifierValue("1;0,20)", fields), "****");
  EXPECT_EQ(IdentifierValue("1;27,257)", fields), "****");
  EXPECT_EQ(IdentifierValue("1;28,20)", fields), "PM01-x\\{y");  // stays valid RTF

  // Code 128 with start code B: 104 + sum of position times (byte - 32), modulo 103, plus 32.
  std::string text = "PM01-A-0815";
  long sum = 104;
  for (size_t i = 0; i < text.size(); ++i) sum += static_cast<long>(i + 1) * (text[i] - 32);
  char check = static_cast<char>(sum % 103 + 32);
  // The barcode is the text and its check character between two framing bytes. A check character
  // that is a brace or a backslash gets an escaping backslash before it, as RTF needs.
  std::string expected = std::string("\x9a") + text + check + "\x9c";
  if (check == '{' || check == '}' || check == '\\') expected.insert(expected.size() - 2, "\\");
  EXPECT_EQ(IdentifierValue("2;27,20)", fields), expected);
  // Width 13 is too narrow: 11 characters plus the check character and two framing bytes need 14.
  EXPECT_EQ(IdentifierValue("2;27,13)", fields), "****");
  // Worked example: P, M, 0, 1 and - give 48, 45, 16, 17 and 13. Then 104 + 48 + 90 + 48 + 68 + 65
  // = 423, 423 mod 103 = 11, and 11 plus 32 is 43.
  EXPECT_EQ(Code128CheckCharacter("PM01-"), static_cast<unsigned char>((104 + 1 * 48 + 2 * 45 + 3 * 16 + 4 * 17 + 5 * 13) % 103 + 32));
}

TEST(IdentifierCode, EscapesACheckCharacterThatIsABrace) {
  // Search an identifier whose check character is "{" and see it escaped.
  for (int i = 0; i < 10000; ++i) {
    std::string id = std::to_string(i);
    unsigned char check = Code128CheckCharacter("PM01-" + id);
    if (check != '{') continue;
    IdentifierFields fields{[&](int) { return id; }, nullptr};
    std::string out = IdentifierValue("2;27,40)", fields);
    EXPECT_EQ(out.substr(out.size() - 3), "\\{\x9c");
    return;
  }
  FAIL() << "no identifier found";
}

// Whole numbers take a shorter way than other numbers; both must read what from_chars reads.
TEST(Numbers, ReadDoubleReadsWhatFromCharsReads) {
  const char* cases[] = {"0",   "7",     "-0",   "+12",  "12abc", "12,5",  "12.5",  "12.",
                         "12e3", "12E-2", "-340", "007",  "123456789012345", "1234567890123456",
                         "12345678901234567890", "99999999999999999999e-5", ".5", "-.25 MOhm", "1 2"};
  for (const char* text : cases) {
    std::string_view t(text);
    // from_chars takes no leading '+', so the sign is skipped here and applied by hand; this also
    // turns -0 into a negative zero.
    size_t at = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    double expected = 0;
    auto [end, ec] = std::from_chars(t.data() + at, t.data() + t.size(), expected, std::chars_format::general);
    ASSERT_EQ(ec, std::errc()) << text;
    if (t[0] == '-') expected = -expected;
    double read = 1234;
    // readDouble must consume as many characters as from_chars, sign included, and yield the same
    // value and sign.
    EXPECT_EQ(readDouble(t, &read), static_cast<size_t>(end - t.data())) << text;
    EXPECT_EQ(read, expected) << text;
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
  double untouched = 5;
  EXPECT_EQ(readDouble("abc", &untouched), 0u);
  EXPECT_EQ(untouched, 5);
  // Leading blanks are skipped, and the unit after the number is ignored.
  EXPECT_EQ(leadingNumber("  42 V"), 42);
}

}  // namespace
}  // namespace report
