// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/random.h"

using namespace sky;

// The mapping is ours, so these figures hold on every compiler and standard library: a
// change here changes every seeded game.
TEST(Random, ASeedGivesTheSameNumbersEverywhere) {
    // The three groups below draw from this one generator in turn, so adding, removing or
    // reordering a draw shifts every figure after it.
    std::mt19937_64 g(1);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i)
        ints.push_back(randomInt(g, 0, 10));
    EXPECT_EQ(ints, (std::vector<int>{1, 1, 4, 0, 3, 9}));
    const float floats[] = {-0.292478561f, -4.25575018f, 0.698471069f, 1.35231209f};
    for (float f : floats)
        EXPECT_EQ(randomFloat(g, -5, 5), f);
    const int wide[] = {-1763285107, 241286533, 1244045735};
    for (int w : wide)
        EXPECT_EQ(randomInt(g, INT32_MIN, INT32_MAX), w);
}

TEST(Random, RangesHoldAndEveryValueComesUp) {
    std::mt19937_64 g(7);
    int seen[5] = {};
    for (int i = 0; i < 50000; ++i) {
        int v = randomInt(g, -2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[v + 2];
        // The bound is the very next float after 1, so 1 itself is the one result allowed.
        float f = randomFloat(g, 1.f, 1.0000001f);
        ASSERT_GE(f, 1.f);
        ASSERT_LT(f, 1.0000001f);
    }
    // 50000 draws over the five values -2 to 2 make 10000 each on average; the check allows 5
    // percent either way.
    for (int n : seen)
        EXPECT_NEAR(n, 10000, 500);
    EXPECT_EQ(randomInt(g, 4, 4), 4) << "an empty range gives its start";
    EXPECT_EQ(randomFloat(g, 2.f, 2.f), 2.f);
}
