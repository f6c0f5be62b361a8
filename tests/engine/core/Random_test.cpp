/*
 * Draws from seeded sources and pins the edges of the integer and float ranges. Sources with equal
 * seeds serve as references for each other, both directly and through the shared source.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace tessarin {
namespace {

TEST(RandomTest, IntegerRangeExcludesTheTopAndGivesTheBottomWhenEmpty) {
    RandomSource source(42);
    std::set<int> seen;
    // Four values over 2000 draws leave practically no chance of a gap, and the fixed seed makes
    // every run the same.
    for (int i = 0; i < 2000; ++i) {
        const int v = source.Range(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(source.Range(3, 3), 3);
    EXPECT_EQ(source.Range(3, -2), 3);
    EXPECT_GE(source.Range(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(RandomTest, ValueCoversTheClosedUnitInterval) {
    // Overriding the raw draw pins it to its lowest and highest value, which chance would hardly
    // give.
    struct Extremes : RandomSource {
        std::uint64_t next = 0;
        std::uint64_t Next() override { return next; }
    } source;
    source.next = 0;
    EXPECT_EQ(source.Value(), 0.0f);
    source.next = ~0ULL;
    EXPECT_EQ(source.Value(), 1.0f);
    EXPECT_EQ(source.Range(2.0f, 6.0f), 6.0f);
}

TEST(RandomTest, SameSeedSameSequenceAndScopedSourceReplacesTheShared) {
    RandomSource a(7), b(7);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    RandomSource scripted(99);
    // Stands in for scripted: it gives the same draws without advancing it.
    RandomSource copy(99);
    {
        Random::ScopedSource guard(scripted);
        EXPECT_EQ(Random::Range(0, 1 << 30), copy.Range(0, 1 << 30));
    }
    EXPECT_NE(&Random::Source(), &scripted);
    EXPECT_NE(Random::NewKey(), Random::NewKey());
}

}  // namespace
}  // namespace tessarin
