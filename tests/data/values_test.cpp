// Numeric and date readings of field texts.
#include <gtest/gtest.h>

#include "data/values.h"

namespace {

// The value is scaled by the unit prefix, and step follows that prefix (m -1, none 0, k 1, M 2, G
// 3). decimals counts the digits after the separator, as in "7.50". Texts without a number, "nan"
// and "2e11" give kNoValue, while "1e10" is kept.
TEST(NumericValue, Table) {
  struct Case {
    const char* text;
    double value;
    int decimals;
    int step;
  } cases[] = {
      {"12,5 mA", 0.0125, 1, -1},
      {"0.35 MOhm", 350000.0, 2, 2},
      {"2k", 2000.0, 0, 1},
      {"1,234 G", 1.234e9, 3, 3},
      {"  7.50", 7.5, 2, 0},
      {"-0,2", -0.2, 1, 0},
      {"---", data::kNoValue, 0, 0},
      {"", data::kNoValue, 0, 0},
      {"abc", data::kNoValue, 0, 0},
      {"2e11", data::kNoValue, 0, 0},
      {"1e10", 1e10, 0, 0},
      {"nan", data::kNoValue, 0, 0},
      {"<<0,3", 0.3, 1, 0},
      {"<<<0,3", data::kNoValue, 1, 0},
      {"3 x m", 3.0, 0, 0},
  };
  for (const auto& c : cases) {
    auto v = data::readNumberOf(c.text);
    EXPECT_DOUBLE_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.decimals, c.decimals) << c.text;
    EXPECT_EQ(v.step, c.step) << c.text;
  }
}

TEST(NumericValue, LeadingComparisonSignLeavesTheText) {
  std::string text = "<0,05 MOhm";
  // readNumber edits its argument: one leading "<" is removed from the text.
  auto v = data::readNumber(text);
  EXPECT_EQ(text, "0,05 MOhm");
  EXPECT_DOUBLE_EQ(v.value, 50000.0);
  EXPECT_EQ(v.decimals, 2);
}

TEST(DateValue, Table) {
  struct Case {
    const char* text;
    double count;  // < 0: not a date
  } cases[] = {
      {"1.2.05", 105 * 366 + 2 * 31 + 1},
      {"24.12.1999", 1999 * 366 + 12 * 31 + 24},
      {"24.12.99", 99 * 366 + 12 * 31 + 24},
      {"31.12.2020", 2020 * 366 + 12 * 31 + 31},
      {"31.12.2021", -1},
      {"32.1.99", -1},
      {"1.13.99", -1},
      {"1.1.50", -1},
      {"12.5", -1},
      {"01.02.2005 10:30", 2005 * 366 + 2 * 31 + 1},
  };
  for (const auto& c : cases) {
    auto d = data::dateDayCount(c.text);
    if (c.count < 0) {
      EXPECT_FALSE(d) << c.text;
    } else {
      ASSERT_TRUE(d) << c.text;
      EXPECT_DOUBLE_EQ(*d, c.count) << c.text;
    }
  }
}

TEST(DateValue, NonDatesReadAsNumbers) {
  EXPECT_DOUBLE_EQ(data::dateOrNumber("12:30"), 12.3);
  // "31.12.2021" is not accepted as a date, so it is read as the number 31.12, and "12:30" as
  // 12.3.
  EXPECT_DOUBLE_EQ(data::dateOrNumber("31.12.2021"), 31.12);
  EXPECT_DOUBLE_EQ(data::dateOrNumber("3,5"), 3.5);
  EXPECT_TRUE(data::isNoValue(data::dateOrNumber("Keller")));
}

}  // namespace
