#include "app/dumplog.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "support/test_env.h"

namespace {

class DumpLogTest : public testenv::PrivateWorld {
 protected:
  std::string logPath() { return root + "/tmp/tnvdump.txt"; }
  std::string contents() { return platform::readFile(logPath()).value_or(""); }
};

TEST_F(DumpLogTest, BannerThenTimeStampedLines) {
  platform::FakeClock clock(4711);
  platform::setClockForTesting(&clock);
  app::DumpLog log;
  log.setPath(logPath());
  ASSERT_TRUE(log.start());
  log.print("lpCmdLine = <%s>\r\n", "/h");
  log.print("~continued\r\n");
  log.flush();
  platform::setClockForTesting(nullptr);
  std::string text = contents();
  EXPECT_EQ(text.rfind("<.!START!.>\r\n4711 (", 0), 0u) << text;
  EXPECT_NE(text.find("------ TARNOVW PROG START --------\r\n"), std::string::npos);
  EXPECT_NE(text.find("COMPIL: < TNV > Ver <S93 27.03.2020>\r\n"), std::string::npos);
  EXPECT_NE(text.find("SCR: 0x0x0\r\n"), std::string::npos);
  EXPECT_NE(text.find("t4711      : lpCmdLine = </h>\r\ncontinued\r\n"), std::string::npos);
}

TEST_F(DumpLogTest, NormalModeKeepsOnlyTheLatestDeviceCommandsDetail) {
  for (bool full : {false, true}) {
    platform::removeFile(logPath());
    app::DumpLog log;
    log.setPath(logPath());
    log.setFullMode(full);
    ASSERT_TRUE(log.start());
    log.print("`IDD_READ_KALO_204");
    log.print("detail of the first read\r\n");
    log.print("`IDD_READ_KALO_C");
    log.print("detail of the second read\r\n");
    log.flush();
    std::string text = contents();
    SCOPED_TRACE(full ? "full mode" : "normal mode");
    EXPECT_EQ(text.find("detail of the first read") != std::string::npos, full);
    EXPECT_NE(text.find("detail of the second read"), std::string::npos);
    if (!full) EXPECT_NE(text.find("\r\n==DEV-RD== IDD_READ_KALO_204\r\n==DEV-RD== IDD_READ_KALO_C\r\n"), std::string::npos);
  }
}

// Two runs logging at once (the desktop and a batch job): a device command of one never cuts what
// the other logged, and never stretches the log with NUL bytes.
TEST_F(DumpLogTest, TwoRunsLoggingDeviceCommandsKeepEachOthersLines) {
  app::DumpLog desktop, job;
  for (app::DumpLog* log : {&desktop, &job}) log->setPath(logPath());
  ASSERT_TRUE(desktop.start());
  desktop.print("`IDD_READ_KALO_204");
  desktop.print("detail of the desktop's read\r\n");
  desktop.flush();
  job.setEnabled(true);
  job.print("`IDD_READ_KALO_C");
  job.print("detail of the job's read\r\n");
  job.flush();
  desktop.print("`IDD_READ_LOG");
  job.print("`IDD_READ_LX5_ONL");
  desktop.flush();
  job.flush();
  const std::string text = contents();
  for (const char* line : {"==DEV-RD== IDD_READ_KALO_204\r\n", "==DEV-RD== IDD_READ_KALO_C\r\n", "detail of the job's read",
                           "==DEV-RD== IDD_READ_LOG\r\n", "==DEV-RD== IDD_READ_LX5_ONL\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find('\0'), std::string::npos) << text;
}

TEST_F(DumpLogTest, EarlierRunsAreTrimmedToTheLastStartButAtLeast20000Bytes) {
  std::string old(300000, 'x');
  old.replace(old.size() - 5000, 11, "<.!START!.>");
  ASSERT_TRUE(platform::writeFileAtomic(logPath(), old));
  app::DumpLog log;
  log.setPath(logPath());
  ASSERT_TRUE(log.start());
  log.flush();
  std::string text = contents();
  ASSERT_EQ(text.rfind("(...)\r\n", 0), 0u);
  EXPECT_EQ(text.substr(7, 20000), old.substr(old.size() - 20000));
  EXPECT_EQ(text.substr(7 + 20000, 11), "<.!START!.>");

  // Without a marker all that was read (the last 500000 bytes at most) stays.
  ASSERT_TRUE(platform::writeFileAtomic(logPath(), std::string(600000, 'y')));
  ASSERT_TRUE(log.start());
  log.flush();
  EXPECT_EQ(contents().find("<.!START!.>"), 7u + 500000u);
}

TEST_F(DumpLogTest, ALineThatWouldOverflowFlushesTheBufferFirst) {
  app::DumpLog log;
  log.setPath(logPath());
  ASSERT_TRUE(log.start());
  log.flush();
  size_t before = contents().size();
  std::string line(4000, 'a');
  for (int i = 0; i < 12; ++i) log.print("~%s", line.c_str());  // 48000 bytes stay in memory
  EXPECT_EQ(contents().size(), before);
  log.print("~%s", line.c_str());  // would pass 49999: the 48000 go to the file first
  EXPECT_EQ(contents().size(), before + 48000);
  EXPECT_EQ(log.buffered(), 4000u);
}

TEST_F(DumpLogTest, AnUnusableFolderLeavesTheLogOffWithoutComplaint) {
  app::DumpLog log;
  log.setPath("/proc/no-such-place/tnvdump.txt");
  EXPECT_FALSE(log.start());
  EXPECT_FALSE(log.enabled());
  log.print("nothing happens\r\n");
  EXPECT_TRUE(host->shown().empty());
}

// The log lives in the shared temporary folder: a link or a FIFO planted under its name is never
// written through or waited on; the log stays off.
TEST_F(DumpLogTest, APlantedLinkOrFifoIsNeverWrittenThrough) {
  std::string victim = root + "/victim.txt";
  struct Case {
    const char* what;
    bool fifo;
  } cases[] = {{"a link to someone's file", false}, {"a FIFO", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::removeFile(logPath());
    ASSERT_TRUE(platform::writeFileAtomic(victim, "precious\n"));
    if (c.fifo) ASSERT_EQ(::mkfifo(logPath().c_str(), 0600), 0);
    else ASSERT_EQ(::symlink(victim.c_str(), logPath().c_str()), 0);
    app::DumpLog log;
    log.setPath(logPath());
    EXPECT_FALSE(log.start());
    log.print("secret\r\n");
    log.flush();
    EXPECT_EQ(platform::readFile(victim).value_or(""), "precious\n");
  }

  // A link put in place after the start is not followed by the next flush either.
  platform::removeFile(logPath());
  app::DumpLog log;
  log.setPath(logPath());
  ASSERT_TRUE(log.start());
  platform::removeFile(logPath());
  ASSERT_EQ(::symlink(victim.c_str(), logPath().c_str()), 0);
  log.print("secret\r\n");
  log.flush();
  log.print("`IDD_READ_KALO_C");
  EXPECT_EQ(platform::readFile(victim).value_or(""), "precious\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define TNV_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TNV_UNDER_ASAN 1
#endif
#endif

// Trimming reads only the tail it may keep: a log of 1 GiB is trimmed by a process that may not
// hold even a quarter of it in memory.
TEST_F(DumpLogTest, TrimmingAHugeLogReadsOnlyItsTail) {
#ifdef TNV_UNDER_ASAN
  GTEST_SKIP() << "the address space limit does not mix with the sanitizer's shadow memory";
#else
  const off_t huge = off_t{1} << 30;
  {
    int fd = ::open(logPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, huge), 0);  // sparse: costs no disk
    std::string tail = "<.!START!.>" + std::string(30000, 't');
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), huge), static_cast<ssize_t>(tail.size()));
    ::close(fd);
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{256u << 20, 256u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    app::DumpLog log;
    log.setPath(logPath());
    ::_exit(log.start() ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::string text = contents();
  EXPECT_EQ(text.rfind("(...)\r\n<.!START!.>" + std::string(30000, 't'), 0), 0u) << text.substr(0, 100);
#endif
}

}  // namespace
