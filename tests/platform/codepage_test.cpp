#include "platform/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, RoundTripsEveryWindows1252Character) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  std::string utf8 = platform::ansiToUtf8(all);
  EXPECT_EQ(platform::utf8ToAnsi(utf8), all);
}

TEST(Codepage, KnownCharacters) {
  EXPECT_EQ(platform::ansiToUtf8("\x80 \xe4\xf6\xfc\xdf"), "€ äöüß");
  EXPECT_EQ(platform::utf8ToAnsi("Gerät Ω"), "Ger\xe4t ?");
  // A stray byte that is no UTF-8 stays as it is.
  EXPECT_EQ(platform::utf8ToAnsi(std::string("a\xe4", 2)), std::string("a\xe4", 2));
}
