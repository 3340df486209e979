#include "platform/files.h"

#include "platform/tempfile.h"
#include "support/test_env.h"

namespace {

class FilesTest : public testenv::PrivateWorld {};

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  std::string path = root + "/f.txt";
  ASSERT_TRUE(platform::writeFileAtomic(path, "first"));
  ASSERT_TRUE(platform::writeFileAtomic(path, "second"));
  EXPECT_EQ(platform::readFile(path).value(), "second");
  EXPECT_FALSE(platform::writeFileAtomic(root + "/missing/dir/f.txt", "x"));
  // No "<name>.~tmp..." file is left beside the target.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + root + "' | grep '~tmp')\"").c_str()), 0);
}

TEST_F(FilesTest, TemporaryFilesCarryThePrefix) {
  std::string t = platform::makeTempFile("TNV");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(platform::fileNamePart(t).rfind("TNV", 0), 0u);
  EXPECT_EQ(platform::dirPart(t), root + "/tmp/");
}

}  // namespace
