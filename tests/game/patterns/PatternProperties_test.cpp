// Properties that hold for every generated pattern, checked over many patterns
// per grid size with a seeded source so a failure can be replayed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/patterns/BackTrackingRandomGeneration.h"
#include "game/patterns/CyclesExcessCuter.h"
#include "game/patterns/CyclesFinder.h"

namespace tessarin {
namespace {

struct Limits {
    std::int32_t n, minChain, maxChain, maxNodes;
};

constexpr std::array<Limits, 4> kLimits{{{2, 1, 2, 3}, {3, 1, 4, 6}, {4, 3, 5, 13}, {5, 3, 7, 20}}};
// Fewer under the sanitizers, which make each pattern some ten times slower,
// so the suite stays quick there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPatternsPerSize = 30000;
#else
constexpr int kPatternsPerSize = 100000;
#endif

// What the generator must produce: every edge-adjacent pair of cells with the
// same non-zero value linked with that value, both ways, and nothing else.
Matrix ExpectedLinks(const Matrix& nodes) {
    const std::int32_t n = nodes.Width();
    Matrix links(n * n, n * n);
    const auto link = [&](std::int32_t x, std::int32_t y, std::int32_t otherX, std::int32_t otherY) {
        const std::int32_t value = nodes(x, y);
        if (value == 0 || nodes(otherX, otherY) != value) return;
        links(x + y * n, otherX + otherY * n) = value;
        links(otherX + otherY * n, x + y * n) = value;
    };
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            if (x + 1 < n) link(x, y, x + 1, y);
            if (y + 1 < n) link(x, y, x, y + 1);
        }
    return links;
}

struct ChainStats {
    std::vector<std::int32_t> cells;       // by chain value
    std::vector<std::int32_t> components;  // groups of edge-connected cells, by chain value
};

ChainStats Chains(const Matrix& nodes) {
    const std::span<const std::int32_t> values = nodes.Values();
    const std::int32_t top = *std::ranges::max_element(values);
    ChainStats stats{std::vector<std::int32_t>(top + 1), std::vector<std::int32_t>(top + 1)};
    const std::int32_t n = nodes.Width();
    std::array<bool, 25> seen{};  // grids are at most 5 x 5
    std::array<std::int32_t, 25> stack{};
    for (std::int32_t start = 0; start < nodes.Count(); ++start) {
        const std::int32_t value = values[start];
        if (value == 0 || seen[start]) continue;
        ++stats.components[value];
        seen[start] = true;
        std::size_t depth = 0;
        stack[depth++] = start;
        while (depth > 0) {
            const std::int32_t cell = stack[--depth];
            ++stats.cells[value];
            const std::int32_t x = cell % n, y = cell / n;
            const std::array<std::pair<bool, std::int32_t>, 4> steps{
                {{x > 0, cell - 1}, {x + 1 < n, cell + 1}, {y > 0, cell - n}, {y + 1 < n, cell + n}}};
            for (const auto& [inside, next] : steps) {
                if (!inside || seen[next] || values[next] != value) continue;
                seen[next] = true;
                stack[depth++] = next;
            }
        }
    }
    return stats;
}

bool BlockFilled(const Matrix& nodes, std::int32_t x, std::int32_t y) {
    const std::int32_t value = nodes(x, y);
    return value != 0 && nodes(x + 1, y) == value && nodes(x, y + 1) == value && nodes(x + 1, y + 1) == value;
}

// The trimming rule in closed form: a chain that fills at least one 2 x 2 block
// keeps exactly its cells inside such blocks; other chains stay as they are.
Matrix ClosedFormTrim(const Matrix& nodes) {
    Matrix inBlock(nodes.Width(), nodes.Height());
    std::vector<std::int32_t> chainsWithBlock;
    for (std::int32_t y = 0; y + 1 < nodes.Height(); ++y)
        for (std::int32_t x = 0; x + 1 < nodes.Width(); ++x) {
            if (!BlockFilled(nodes, x, y)) continue;
            chainsWithBlock.push_back(nodes(x, y));
            inBlock(x, y) = inBlock(x + 1, y) = inBlock(x, y + 1) = inBlock(x + 1, y + 1) = 1;
        }
    Matrix trimmed = nodes.Clone();
    for (std::int32_t y = 0; y < nodes.Height(); ++y)
        for (std::int32_t x = 0; x < nodes.Width(); ++x)
            if (std::ranges::find(chainsWithBlock, nodes(x, y)) != chainsWithBlock.end() &&
                inBlock(x, y) == 0)
                trimmed(x, y) = 0;
    return trimmed;
}

class PatternProperties : public ::testing::TestWithParam<Limits> {};

TEST_P(PatternProperties, HoldForManyPatterns) {
    const Limits limits = GetParam();
    RandomSource source(0x7E55A21u + static_cast<std::uint64_t>(limits.n));
    Random::ScopedSource guard(source);
    BackTrackingRandomGeneration generator;
    int withLoops = 0, withTails = 0;
    auto previous = generator.GenerateMatrices(limits.n);

    for (int i = 0; i < kPatternsPerSize; ++i) {
        const auto previousCopy = previous;
        auto [nodes, links] = generator.GenerateMatrices(limits.n);
        SCOPED_TRACE(::testing::Message() << "pattern " << i);
        // A new pair each call: the last one is neither changed nor shared.
        ASSERT_EQ(previous, previousCopy);
        ASSERT_NE(nodes.Values().data(), previous.first.Values().data());
        ASSERT_NE(links.Values().data(), previous.second.Values().data());

        ASSERT_EQ(nodes.Width(), limits.n);
        ASSERT_EQ(nodes.Height(), limits.n);
        const auto gems = static_cast<std::int32_t>(nodes.NonNullIndices().size());
        ASSERT_GE(gems, 1);
        ASSERT_LE(gems, limits.maxNodes);
        const ChainStats chains = Chains(nodes);
        for (std::size_t value = 1; value < chains.cells.size(); ++value) {
            if (chains.cells[value] == 0) continue;
            ASSERT_GE(chains.cells[value], limits.minChain) << "chain " << value;
            ASSERT_LE(chains.cells[value], limits.maxChain) << "chain " << value;
            ASSERT_EQ(chains.components[value], 1) << "chain " << value << " is not one path";
        }
        ASSERT_EQ(links, ExpectedLinks(nodes));

        const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(i % 5, nodes, links);
        const Matrix expected = ClosedFormTrim(nodes);
        withLoops += !cycles.empty();
        withTails += expected != nodes;
        Matrix trimmed = nodes.Clone();
        CyclesExcessCuter::Cut(cycles, trimmed);
        ASSERT_EQ(trimmed, expected);

        // Changing this pair must not show in the one before it.
        nodes.Fill(-1);
        links.Fill(-1);
        ASSERT_EQ(previous, previousCopy);
        previous = {std::move(nodes), std::move(links)};
    }
    // The trimming checks above were really exercised: a 2 x 2 grid (at most 3
    // gems) never has a loop, a 3 x 3 one has loops but chains of at most 4
    // cells leave no tails, larger grids have both.
    EXPECT_EQ(withLoops > 0, limits.n >= 3) << withLoops << " patterns with loops";
    EXPECT_EQ(withTails > 0, limits.n >= 4) << withTails << " patterns with trimmed tails";
}

INSTANTIATE_TEST_SUITE_P(EachSize, PatternProperties, ::testing::ValuesIn(kLimits), [](const auto& test) {
    return (::testing::Message() << "n" << test.param.n).GetString();
});

}  // namespace
}  // namespace tessarin
