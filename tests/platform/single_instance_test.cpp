/*
 * Tests a single-instance guard that holds a name per SingleInstance. The first acquire of a name
 * wins and later ones fail until release. A start that lost can send the owner a "show" or an
 * "open" of an absolute path over a Unix socket at socketPath, and the owner collects these with
 * takeShowRequest or takeRequest. acquireWaiting retries on the program clock for a given number
 * of milliseconds. ParseInstanceRequest decides which request texts are accepted, and anything
 * else that reaches the socket yields no request.
 */
#include "platform/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/clock.h"
#include "support/test_env.h"

namespace {

class SingleInstanceTest : public testenv::PrivateWorld {};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndAsksItToShow) {
  platform::SingleInstance first("TarnovTestMutex");
  ASSERT_TRUE(first.acquire());
  platform::SingleInstance second("TarnovTestMutex");
  // The name is held by first, so second loses and can only talk to the owner.
  EXPECT_FALSE(second.acquire());
  EXPECT_TRUE(second.notifyRunningInstance());
  EXPECT_TRUE(first.takeShowRequest());

  // Another name (the batch guard) is independent.
  platform::SingleInstance batch("TarnovTestMutexR");
  // Guards are per name: the "R" name is free although the other is held.
  EXPECT_TRUE(batch.acquire());

  first.release();
  platform::SingleInstance third("TarnovTestMutex");
  // After release the same name can be taken again.
  EXPECT_TRUE(third.acquire());
}

// A waiting start sleeps on the program's clock until the lock is free or the wait is over.
TEST_F(SingleInstanceTest, AWaitingStartGivesUpAfterItsWaitAndGetsAFreedLock) {
  platform::FakeClock clock;
  // With the fake clock installed, the wait advances fake ticks instead of sleeping, so it takes
  // exactly 5000 ms. The clock is reset at the end.
  platform::setClockForTesting(&clock);
  platform::SingleInstance first("TarnovTestMutexR");
  ASSERT_TRUE(first.acquire());
  platform::SingleInstance second("TarnovTestMutexR");
  std::int64_t before = clock.tickMs();
  EXPECT_FALSE(second.acquireWaiting(5000));
  EXPECT_EQ(clock.tickMs() - before, 5000);
  first.release();
  // Once the lock is freed, the waiting acquire succeeds.
  EXPECT_TRUE(second.acquireWaiting(5000));
  platform::setClockForTesting(nullptr);
}

TEST_F(SingleInstanceTest, ASecondStartHandsOverAFileToOpen) {
  platform::SingleInstance first("TarnovTestMutex");
  ASSERT_TRUE(first.acquire());
  platform::SingleInstance second("TarnovTestMutex");
  ASSERT_FALSE(second.acquire());
  // An absolute path containing a space must arrive unchanged.
  std::string path = root + "/Anlage Keller.pt";
  EXPECT_TRUE(second.askRunningInstanceToOpen(path));
  auto request = first.takeRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->kind, platform::InstanceRequest::Kind::Open);
  EXPECT_EQ(request->path, path);
  // "show" still works beside it.
  EXPECT_TRUE(second.notifyRunningInstance());
  request = first.takeRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->kind, platform::InstanceRequest::Kind::Show);
  // A relative name is never sent.
  EXPECT_FALSE(second.askRunningInstanceToOpen("anlage.pt"));
}

TEST_F(SingleInstanceTest, GarbageOnTheSocketIsRefused) {
  platform::SingleInstance first("TarnovTestMutex");
  ASSERT_TRUE(first.acquire());
  // What a stranger might write, sent as raw bytes over the socket.
  auto sendRaw = [&](const std::string& bytes) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sock = first.socketPath();
    // The path must fit in sun_path together with its terminating NUL, which the memcpy copies.
    if (sock.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
  };
  // A slash plus kMaxRequestPath characters is one longer than the longest path that is accepted.
  const std::string tooLong = "open /" + std::string(platform::kMaxRequestPath, 'a') + "\n";
  for (const std::string& bytes :
       {std::string("open anlage.pt\n"), std::string("open /a.pt"), std::string("open /a\n.pt\n"),
        std::string("open /a\0b.pt\n", 12), std::string("open \n"), std::string("shown"), std::string("rm -rf /\n"),
        std::string(""), tooLong}) {
    // Without a socket there is nothing to test, so the whole test is skipped.
    if (!sendRaw(bytes)) GTEST_SKIP() << "socket path too long for this folder";
    EXPECT_FALSE(first.takeRequest()) << bytes.substr(0, 40);
  }
}

// The request text itself, including the longest path that is still taken.
TEST(InstanceRequestTest, OnlyShowAndOpenOfAnAbsolutePathAreTaken) {
  EXPECT_TRUE(platform::ParseInstanceRequest("show"));
  EXPECT_TRUE(platform::ParseInstanceRequest("show\n"));
  // UTF-8 bytes in the path are kept as they are.
  auto open = platform::ParseInstanceRequest("open /home/u/M\xc3\xbcller.PT\n");
  ASSERT_TRUE(open);
  EXPECT_EQ(open->path, "/home/u/M\xc3\xbcller.PT");
  // The longest accepted path is kMaxRequestPath characters in total, counting the leading slash.
  std::string longest = "/" + std::string(platform::kMaxRequestPath - 1, 'a');
  EXPECT_TRUE(platform::ParseInstanceRequest("open " + longest + "\n"));
  EXPECT_FALSE(platform::ParseInstanceRequest("open " + longest + "a\n"));
  EXPECT_FALSE(platform::ParseInstanceRequest("open /a\tb.pt\n"));
  // Command words are matched case-sensitively.
  EXPECT_FALSE(platform::ParseInstanceRequest("OPEN /a.pt\n"));
}

}  // namespace
