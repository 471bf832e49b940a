/*
 * Seeds the shared generator twice with the same number to show that the draws repeat, then
 * samples both forms of Range for their bounds.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RandomTest, SeededSequenceRepeatsAndRangesHold) {
  Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 100));
  Random::Seed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<size_t>(i)]);

  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 10000; ++i) {
    const int n = Random::Range(0, 2);
    ASSERT_TRUE(n == 0 || n == 1) << "the upper bound is excluded";
    sawLow |= n == 0;
    sawHigh |= n == 1;
    const float f = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range returns its lower bound, for whole numbers too, although their upper bound is
  // otherwise excluded.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}
