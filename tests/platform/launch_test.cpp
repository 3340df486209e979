// Starting other programs from the (threaded) desktop program.
#include "platform/launch.h"

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/test_env.h"

namespace {

int g_forks = 0;

class LaunchTest : public testenv::PrivateWorld {};

// A detached start never forks this process: posix_spawn runs nothing of ours (atfork handlers,
// allocation, locks other threads hold) between the split and the exec of the program.
TEST_F(LaunchTest, ADetachedStartNeverForksThisProcess) {
  static bool registered = false;
  if (!registered) ::pthread_atfork([] { ++g_forks; }, nullptr, nullptr);
  registered = true;
  g_forks = 0;
  std::string mark = root + "/started";
  ASSERT_EQ(platform::startDetached({"/bin/sh", "-c", "echo $$ > '" + mark + "'"}), 0);
  for (int i = 0; i < 800 && !platform::fileExists(mark); ++i)  // up to 20 s
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(platform::fileExists(mark));
  EXPECT_EQ(g_forks, 0);

  int code = -1;
  EXPECT_EQ(platform::runAndWait({"/bin/sh", "-c", "exit 7"}, code), 0);
  EXPECT_EQ(code, 7);
  EXPECT_EQ(g_forks, 0);
}

TEST_F(LaunchTest, AProgramThatIsNotThereIsReportedAtOnce) {
  EXPECT_EQ(platform::startDetached({root + "/no-such-program"}), ENOENT);
  int code = 0;
  EXPECT_EQ(platform::runAndWait({root + "/no-such-program"}, code), ENOENT);
}

}  // namespace
