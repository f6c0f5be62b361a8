/*
 * Checks shuffling by random sort keys: each element gets a key, and the output is the input
 * sorted by ascending key. Most of the unseeded tests replace the shared random source with
 * ScriptedKeys, which makes the expected order exact, while the last one uses a real source and
 * counts outcomes. Seeded calls must repeat their order and leave the shared source untouched. The
 * scoped guard has to be in place before the first unseeded call under test.
 */
#include "game/patterns/IEnumerableExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <numeric>
#include <ranges>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace tessarin {
namespace {

// Hands out the given keys in order; any other draw is a test failure.
class ScriptedKeys : public RandomSource {
public:
    explicit ScriptedKeys(std::vector<Key128> keys) : RandomSource(0), _keys(std::move(keys)) {}
    Key128 NewKey() override {
        // Drawing too many keys is reported here and drawing too few shows in Exhausted, so the
        // two together prove an exact count. ADD_FAILURE does not stop the test, hence the
        // fallback value below.
        if (_next < _keys.size()) return _keys[_next++];
        ADD_FAILURE() << "more keys drawn than scripted";
        return {};
    }
    int Range(int a, int) override {
        ADD_FAILURE() << "unexpected integer draw";
        return a;
    }
    bool Exhausted() const { return _next == _keys.size(); }

private:
    std::vector<Key128> _keys;
    std::size_t _next = 0;
};

TEST(IEnumerableExtensions, EmptySequences) {
    const std::vector<int> empty;
    EXPECT_TRUE(IEnumerableExtensions::Randomize(empty).empty());
    EXPECT_TRUE(IEnumerableExtensions::Randomize(empty, 42).empty());
    EXPECT_FALSE(IEnumerableExtensions::RandomElement(empty).has_value());
    EXPECT_FALSE(IEnumerableExtensions::RandomElement(empty, 42).has_value());
}

// In the second case a to d get (0, 2), (1, 0), (0, 1) and (0, 3). Sorting puts c first, then a
// and d, and b last because its high word is 1.
TEST(IEnumerableExtensions, UnseededOrderFollowsFreshKeysFromTheSharedSource) {
    struct Case {
        std::vector<Key128> keys;
        std::vector<std::string> order;
    };
    const std::vector<std::string> input = {"a", "b", "c", "d"};
    const Case cases[] = {
        {{{0, 4}, {0, 3}, {0, 2}, {0, 1}}, {"d", "c", "b", "a"}},
        {{{0, 2}, {1, 0}, {0, 1}, {0, 3}}, {"c", "a", "d", "b"}},  // the high word ranks first
        {{{0, 5}, {0, 5}, {0, 5}, {0, 5}}, {"a", "b", "c", "d"}},  // equal keys keep input order
        {{{0, 1}, {0, 0}, {0, 1}, {0, 0}}, {"b", "d", "a", "c"}},
    };
    for (const Case& c : cases) {
        ScriptedKeys keys(c.keys);
        // Declared after keys, so the guard is destroyed before the source it refers to.
        Random::ScopedSource guard(keys);
        EXPECT_EQ(IEnumerableExtensions::Randomize(input), c.order);
        EXPECT_TRUE(keys.Exhausted()) << "one key per element";
    }
    EXPECT_EQ(input, (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Long enough that a sort which is not stable would reorder equal keys.
TEST(IEnumerableExtensions, EqualKeysKeepInputOrderInLongSequences) {
    std::vector<int> input;
    std::vector<Key128> keys;
    for (int i = 0; i < 100; ++i) {
        input.push_back(i);
        // Keys run 2, 1, 0, 2, 1, 0 and so on. Numbers with remainder 2 hold key 0 and come first:
        // 2, 5, 8 up to 98, then 1, 4, 7, then 0, 3, 6.
        keys.push_back({0, static_cast<std::uint64_t>(2 - i % 3)});
    }
    std::vector<int> expected;
    for (const int remainder : {2, 1, 0})
        for (int i = remainder; i < 100; i += 3) expected.push_back(i);
    ScriptedKeys scripted(keys);
    Random::ScopedSource guard(scripted);
    EXPECT_EQ(IEnumerableExtensions::Randomize(input), expected);
}

TEST(IEnumerableExtensions, RandomElementIsTheFirstOfTheOrder) {
    ScriptedKeys keys({{0, 9}, {0, 3}, {0, 7}});
    Random::ScopedSource guard(keys);
    // The smallest key, 3, belongs to the second element, so 20 wins. A std::list shows that
    // random access to the input is not needed.
    EXPECT_EQ(IEnumerableExtensions::RandomElement(std::list<int>{10, 20, 30}), 20);

    for (std::int32_t seed = -5; seed < 20; ++seed) {
        const std::vector<int> input = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(IEnumerableExtensions::RandomElement(input, seed),
                  IEnumerableExtensions::Randomize(input, seed).front());
    }
}

TEST(IEnumerableExtensions, SameSeedGivesSameOrderAndLeavesTheSharedSourceAlone) {
    // With no keys scripted, the first draw of a key already fails the test.
    ScriptedKeys none({});
    Random::ScopedSource guard(none);  // a seeded call must not draw from the shared source
    std::vector<int> input(12);
    std::iota(input.begin(), input.end(), 0);
    std::set<std::vector<int>> orders;
    for (std::int32_t seed : {0, 1, 2, 3, 17, -1, 2147483647}) {
        const std::vector<int> first = IEnumerableExtensions::Randomize(input, seed);
        EXPECT_EQ(IEnumerableExtensions::Randomize(input, seed), first) << "seed " << seed;
        EXPECT_TRUE(std::ranges::is_permutation(first, input)) << "seed " << seed;
        orders.insert(first);
    }
    // Asks for two different orders at least, since distinct seeds may happen to give the same
    // one.
    EXPECT_GT(orders.size(), 1u) << "the seed must change the order";
}

// Three elements have 6 orders, so 6000 draws should give about 1000 each. The standard deviation
// is near 29, which leaves the tolerance of 150 at about five deviations, and the fixed seed makes
// the run repeatable.
TEST(IEnumerableExtensions, UnseededOrdersAreUniformOverPermutations) {
    RandomSource source(20240601);
    Random::ScopedSource guard(source);
    const std::vector<int> input = {1, 2, 3};
    std::map<std::vector<int>, int> counts;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) ++counts[IEnumerableExtensions::Randomize(input)];
    // An order that was never drawn has no entry in the map, so the loop below could not notice
    // it.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) EXPECT_NEAR(count, kDraws / 6.0, 150);
}

}  // namespace
}  // namespace tessarin
