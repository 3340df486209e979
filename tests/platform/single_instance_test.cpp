#include "platform/single_instance.h"

#include "platform/clock.h"
#include "support/test_env.h"

namespace {

class SingleInstanceTest : public testenv::PrivateWorld {};

TEST_F(SingleInstanceTest, SecondStartFindsTheFirstAndAsksItToShow) {
  platform::SingleInstance first("TarnovTestMutex");
  ASSERT_TRUE(first.acquire());
  platform::SingleInstance second("TarnovTestMutex");
  EXPECT_FALSE(second.acquire());
  EXPECT_TRUE(second.notifyRunningInstance());
  EXPECT_TRUE(first.takeShowRequest());

  // Another name (the batch guard) is independent.
  platform::SingleInstance batch("TarnovTestMutexR");
  EXPECT_TRUE(batch.acquire());

  first.release();
  platform::SingleInstance third("TarnovTestMutex");
  EXPECT_TRUE(third.acquire());
}

// A waiting start sleeps on the program's clock until the lock is free or the wait is over.
TEST_F(SingleInstanceTest, AWaitingStartGivesUpAfterItsWaitAndGetsAFreedLock) {
  platform::FakeClock clock;
  platform::setClockForTesting(&clock);
  platform::SingleInstance first("TarnovTestMutexR");
  ASSERT_TRUE(first.acquire());
  platform::SingleInstance second("TarnovTestMutexR");
  std::int64_t before = clock.tickMs();
  EXPECT_FALSE(second.acquireWaiting(5000));
  EXPECT_EQ(clock.tickMs() - before, 5000);
  first.release();
  EXPECT_TRUE(second.acquireWaiting(5000));
  platform::setClockForTesting(nullptr);
}

}  // namespace
