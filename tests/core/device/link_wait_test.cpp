#include "device/link_wait.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(LinkWait, SleepsInTenMillisecondStepsUntilTheLinkIsFree) {
  int polls = 0;
  int slept = 0;
  EXPECT_TRUE(waitForFreeLink([&] { return ++polls <= 3; }, [&](int ms) { slept += ms; }));
  EXPECT_EQ(slept, 30);

  slept = 0;
  EXPECT_TRUE(waitForFreeLink([] { return false; }, [&](int ms) { slept += ms; }));
  EXPECT_EQ(slept, 0);
}

// A holder that never lets go (a command further up the one thread) ends
// the wait at the limit instead of hanging.
TEST(LinkWait, GivesUpAtTheLimit) {
  int slept = 0;
  EXPECT_FALSE(waitForFreeLink([] { return true; }, [&](int ms) { slept += ms; }, 100));
  EXPECT_EQ(slept, 100);
}

}  // namespace
}  // namespace vesk
