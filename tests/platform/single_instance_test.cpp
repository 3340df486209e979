#include "platform/single_instance.h"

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

}  // namespace
