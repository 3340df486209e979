#include "platform/files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/replacement_file.h"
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

// A job ended by SIGTERM while it writes a file beside the user's leaves no half-written file
// there; the file it replaces stays as it was.
TEST_F(FilesTest, AJobEndedWhileWritingLeavesNoTemporaryFile) {
  const std::string target = root + "/bericht.rtf";
  ASSERT_TRUE(platform::writeFileAtomic(target, "alt"));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::ReplacementFile file;
    if (file.create(target, ".~part") && platform::writeAllTo(file.fd(), "halb")) ::kill(::getpid(), SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(platform::readFile(target).value_or(""), "alt");
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + root + "' | grep '~part')\"").c_str()), 0);
}

// A file or symlink planted at a temporary name beside the target is never opened, written
// through or removed; the new file takes the target's place and keeps its mode.
TEST_F(FilesTest, ReplacementFileNeverWritesThroughAPlantedLink) {
  const std::string victim = root + "/opfer.txt", target = root + "/bericht.rtf";
  ASSERT_TRUE(platform::writeFileAtomic(victim, "geheim"));
  ASSERT_TRUE(platform::writeFileAtomic(target, "alt"));
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  for (const char* name : {"/bericht.rtf.~part", "/bericht.rtf.~tmp"})
    ASSERT_EQ(::symlink(victim.c_str(), (root + name).c_str()), 0);
  platform::ReplacementFile file;
  ASSERT_TRUE(file.create(target, ".~part"));
  EXPECT_EQ(platform::dirPart(file.path()), root + "/");
  EXPECT_EQ(platform::fileNamePart(file.path()).rfind("bericht.rtf.~part", 0), 0u);
  ASSERT_TRUE(platform::writeAllTo(file.fd(), "neu"));
  ASSERT_TRUE(file.commit(false));
  EXPECT_EQ(platform::readFile(target).value_or(""), "neu");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(platform::writeFileAtomic(target, "noch neuer"));
  EXPECT_EQ(platform::readFile(victim).value_or(""), "geheim");
  for (const char* name : {"/bericht.rtf.~part", "/bericht.rtf.~tmp"}) {
    ASSERT_EQ(::lstat((root + name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
  }
  // Discarded: only the file it made goes.
  platform::ReplacementFile dropped;
  ASSERT_TRUE(dropped.create(target, ".~part"));
  const std::string made = dropped.path();
  dropped.discard();
  EXPECT_FALSE(platform::fileExists(made));
  EXPECT_EQ(platform::readFile(target).value_or(""), "noch neuer");
}

TEST_F(FilesTest, TemporaryFilesCarryThePrefix) {
  std::string t = platform::makeTempFile("TNV");
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(platform::fileNamePart(t).rfind("TNV", 0), 0u);
  EXPECT_EQ(platform::dirPart(t), root + "/tmp/");
}

}  // namespace
