/*
 * Checks that the value-test word file is read into its lettered lists: unknown letters and lines
 * without a colon are skipped, values are trimmed and cut to 30 characters, and a missing file
 * gives empty lists.
 */
#include "app/session.h"

#include "support/test_env.h"

namespace {

class WordListsTest : public testenv::PrivateWorld {};

TEST_F(WordListsTest, ReadsPiecesIntoTheirLists) {
  std::string path = programDir + "VT100STR.";
  std::string longLine = "O:" + std::string(36, 'x') + "A:tail";  // 38 characters, then a new piece
  // "A:" with nothing after it adds no entry, so the A list holds only "tail", split off the long
  // line.
  ASSERT_TRUE(platform::writeFileAtomic(path, "O: Sichtprüfung i.O. \r\nA:\r\nZ:Zubehör\r\nX:ignored\r\nQ\r\n" +
                                                  longLine + "\r\nQ:" + std::string(40, 'q') + "\r\n"));
  auto lists = app::ReadValueTestWordLists(path);
  ASSERT_EQ(lists.O.size(), 2u);
  EXPECT_EQ(lists.O[0], "Sichtprüfung i.O.");
  EXPECT_EQ(lists.O[1], std::string(30, 'x'));
  ASSERT_EQ(lists.A.size(), 1u);
  EXPECT_EQ(lists.A[0], "tail");
  EXPECT_EQ(lists.Z, std::vector<std::string>{"Zubehör"});
  ASSERT_EQ(lists.Q.size(), 1u);
  EXPECT_EQ(lists.Q[0], std::string(30, 'q'));
  EXPECT_TRUE(app::ReadValueTestWordLists(programDir + "missing").O.empty());
}

}  // namespace
