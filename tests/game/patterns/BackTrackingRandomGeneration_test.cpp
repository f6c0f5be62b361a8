#include "game/patterns/BackTrackingRandomGeneration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace tessarin {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

Rows ToRows(const Matrix& matrix) {
    Rows rows(matrix.Height(), std::vector<std::int32_t>(matrix.Width()));
    for (std::int32_t y = 0; y < matrix.Height(); ++y)
        for (std::int32_t x = 0; x < matrix.Width(); ++x) rows[y][x] = matrix(x, y);
    return rows;
}

// One integer draw the generator is expected to make: its range and the value to hand back.
struct Draw {
    int a, b, value;
};

// Feeds the scripted values in order and checks that each draw asks for the
// expected range. Before each draw it records the working state, so a test can
// follow a generation step by step.
class ScriptedSource : public RandomSource {
public:
    struct Snapshot {
        Rows nodes;
        std::int32_t createdNodes;
    };

    explicit ScriptedSource(std::vector<Draw> script) : RandomSource(0), _script(std::move(script)) {}

    int Range(int a, int b) override {
        _snapshots.push_back(
            {ToRows(MatricesBaseGeneration::NodeMatrix), MatricesBaseGeneration::CreatedNodes});
        const std::size_t index = _next++;
        if (index >= _script.size()) {
            ADD_FAILURE() << "draw #" << index << " Range(" << a << ", " << b << ") is beyond the script";
            return a;
        }
        const Draw& draw = _script[index];
        EXPECT_EQ(std::make_pair(a, b), std::make_pair(draw.a, draw.b)) << "range of draw #" << index;
        // Once the script is out of step, hand back only values the caller can take.
        if (draw.value < a || draw.value >= std::max(a + 1, b)) return a;
        return draw.value;
    }
    float Value() override {
        ADD_FAILURE() << "unexpected float draw";
        return 0.0f;
    }
    Key128 NewKey() override {
        ADD_FAILURE() << "unexpected key draw";
        return {};
    }

    std::size_t DrawsMade() const { return _next; }
    const Snapshot& Before(std::size_t draw) const { return _snapshots.at(draw); }

private:
    std::vector<Draw> _script;
    std::vector<Snapshot> _snapshots;
    std::size_t _next = 0;
};

constexpr Draw Chance(int value) {
    return {1, 101, value};
}

// Node index pairs that must be linked (both ways, with the value of their chain).
using Links = std::vector<std::pair<std::int32_t, std::int32_t>>;

Matrix ExpectedLinks(const Matrix& nodes, const Links& links) {
    const std::int32_t count = nodes.Count();
    Matrix expected(count, count);
    for (const auto& [i, j] : links) {
        const std::int32_t chain = nodes.Values()[i];
        expected(i, j) = chain;
        expected(j, i) = chain;
    }
    return expected;
}

struct Generated {
    Matrix nodes, links;
};

Generated Generate(ScriptedSource& source, std::int32_t n) {
    Random::ScopedSource guard(source);
    BackTrackingRandomGeneration generator;
    auto [nodes, links] = generator.GenerateMatrices(n);
    return {std::move(nodes), std::move(links)};
}

// n = 2 (chains of 1 to 2 nodes, budget 3), scan from (1, 0), every chance
// draw passing at the 45 % edge, lengths 1, 1 and 2.
TEST(BackTrackingRandomGeneration, SmallGridWorkedExampleStepByStep) {
    ScriptedSource source({
        {0, 2, 1},   // 0: scan column
        {0, 2, 0},   // 1: scan row
        Chance(45),  // 2: (1, 0) starts a chain
        {1, 3, 1},   // 3: first single-node draw: chain 1 = {(1, 0)}
        Chance(45),  // 4: (0, 0) starts a chain
        {1, 3, 1},   // 5: second single-node draw: the minimum becomes 2, the attempt is undone
        Chance(45),  // 6: next pass, (1, 1) starts a chain
        {2, 3, 2},   // 7: lengths are now drawn from [2, 3)
        {0, 1, 0},   // 8: Left is the only free neighbour of (1, 1)
    });
    const Generated pattern = Generate(source, 2);
    EXPECT_EQ(source.DrawsMade(), 9u);

    const Rows empty = {{0, 0}, {0, 0}};
    const Rows chainOne = {{0, 1}, {0, 0}};
    EXPECT_EQ(source.Before(0).nodes, empty);
    EXPECT_EQ(source.Before(3).nodes, empty);
    EXPECT_EQ(source.Before(4).nodes, chainOne);
    EXPECT_EQ(source.Before(4).createdNodes, 1);
    EXPECT_EQ(source.Before(6).nodes, chainOne) << "the one-node attempt at (0, 0) is deleted";
    EXPECT_EQ(source.Before(6).createdNodes, 2) << "deleted nodes still count";
    EXPECT_EQ(source.Before(8).nodes, (Rows{{0, 1}, {0, 2}}));
    EXPECT_EQ(source.Before(8).createdNodes, 3);

    // Chain 2 reached the minimum but broke the budget (4 > 3) and was deleted again.
    EXPECT_EQ(MatricesBaseGeneration::CreatedNodes, 4);
    EXPECT_EQ(ToRows(pattern.nodes), chainOne);
    EXPECT_EQ(pattern.links, Matrix(4, 4));
}

TEST(BackTrackingRandomGeneration, ScriptedPatterns) {
    struct Case {
        std::string name;
        std::int32_t n;
        std::vector<Draw> script;
        Rows nodes;
        Links links;
        std::int32_t createdNodes;
    };
    const Case cases[] = {
        {"walk right, down, left closes a 2 x 2 block",
         3,
         {{0, 3, 0},
          {0, 3, 0},
          Chance(55),
          {1, 5, 4},
          {0, 2, 0},  // (0, 0): Right or Down -> Right
          {0, 2, 1},  // (1, 0): Right or Down -> Down
          {0, 3, 2},  // (1, 1): Right, Down or Left -> Left; (0, 1) links to (0, 0) and (1, 1)
          Chance(56),
          Chance(56),
          Chance(56),
          Chance(56),
          Chance(56)},
         {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}},
         {{0, 1}, {1, 4}, {3, 4}, {0, 3}},
         4},
        {"nothing passes the chance draw: one fallback chain",
         2,
         {{0, 2, 0},
          {0, 2, 0},
          Chance(46),
          Chance(46),
          Chance(46),
          Chance(46),
          {0, 2, 1},
          {0, 2, 1},   // fallback start (1, 1)
          {1, 3, 2},   // with the table's minimum
          {0, 2, 0}},  // (1, 1): Up or Left -> Up
         {{0, 1}, {0, 1}},
         {{1, 3}},
         2},
        {"a budget break ends the pass where it stands and undoes later chains",
         3,
         {{0, 3, 0},
          {0, 3, 0},
          Chance(55),
          {1, 5, 4},
          {0, 2, 1},
          {0, 2, 1},
          {0, 1, 0},  // chain 1: (0, 0) down to (0, 2), then right
          Chance(55),
          {1, 5, 3},  // (1, 0)
          {0, 2, 0},
          {0, 1, 0},  // chain 2: (1, 0), (2, 0), (2, 1): 7 > 6, deleted
          Chance(55),
          {1, 5, 2},    // next pass starts at (1, 1), not (2, 1)
          {0, 2, 1},    // (1, 1): Up or Right -> Right; chain 3 is deleted too
          Chance(56)},  // (2, 2); (1, 2) and (0, 2) are taken
         {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}},
         {{0, 3}, {3, 6}, {6, 7}},
         9},
        {"a chain that meets the budget exactly stays",
         2,
         {{0, 2, 0},
          {0, 2, 0},
          Chance(45),
          {1, 3, 2},
          {0, 2, 0},  // chain 1: (0, 0), (1, 0)
          Chance(45),
          {1, 3, 1},    // next pass: chain 2 = {(0, 1)}, 3 nodes of 3
          Chance(46)},  // (1, 1) is still visited
         {{1, 1}, {2, 0}},
         {{0, 1}},
         3},
        {"a too-short attempt that breaks the budget deletes the last completed chain",
         2,
         {{0, 2, 0},
          {0, 2, 0},
          Chance(1),
          {1, 3, 2},
          {0, 2, 1},  // chain 1: (0, 0), (0, 1)
          Chance(1),
          {1, 3, 1},  // chain 2: the single node (1, 0)
          Chance(1),
          {1, 3, 1}},  // (1, 1): second single-node draw, too short; 4 > 3 deletes chain 2
         {{1, 0}, {1, 0}},
         {{0, 2}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSource source(c.script);
        const Generated pattern = Generate(source, c.n);
        EXPECT_EQ(source.DrawsMade(), c.script.size());
        EXPECT_EQ(ToRows(pattern.nodes), c.nodes);
        EXPECT_EQ(pattern.links, ExpectedLinks(pattern.nodes, c.links));
        EXPECT_EQ(MatricesBaseGeneration::CreatedNodes, c.createdNodes);
    }
}

// Hands every draw to the plain source it derives from. The generator draws
// straight from a plain source and through the virtual calls from a derived
// one; both ways must give the same patterns from the same seed.
class ForwardingSource : public RandomSource {
public:
    explicit ForwardingSource(std::uint64_t seed) : RandomSource(seed) {}
    int Range(int a, int b) override {
        ++draws;
        return RandomSource::Range(a, b);
    }
    std::size_t draws = 0;
};

TEST(BackTrackingRandomGeneration, DirectAndVirtualDrawsGiveTheSamePatterns) {
    for (const std::int32_t n : {2, 3, 4, 5}) {
        SCOPED_TRACE(::testing::Message() << "n = " << n);
        RandomSource plain(977 + n);
        ForwardingSource forwarding(977 + n);
        BackTrackingRandomGeneration generator;
        for (int i = 0; i < 3000; ++i) {
            std::pair<Matrix, Matrix> direct, virtualDraws;
            std::int32_t directNodes = 0;
            {
                Random::ScopedSource guard(plain);
                ASSERT_EQ(Random::PlainSource(), &plain);
                direct = generator.GenerateMatrices(n);
                directNodes = MatricesBaseGeneration::CreatedNodes;
            }
            {
                Random::ScopedSource guard(forwarding);
                ASSERT_EQ(Random::PlainSource(), nullptr);
                virtualDraws = generator.GenerateMatrices(n);
            }
            ASSERT_EQ(direct, virtualDraws) << "pattern " << i;
            ASSERT_EQ(directNodes, MatricesBaseGeneration::CreatedNodes) << "pattern " << i;
        }
        EXPECT_GT(forwarding.draws, 3000u * 4);
        // Both sources made the same raw draws, no more and no fewer.
        EXPECT_EQ(plain.Next(), forwarding.Next());
    }
}

TEST(BackTrackingRandomGeneration, UnsupportedSizesFailWithoutDrawing) {
    for (const std::int32_t n : {1, 6, 0, -1, 1000}) {
        ScriptedSource noDraws({});
        Random::ScopedSource guard(noDraws);
        BackTrackingRandomGeneration generator;
        EXPECT_THROW(generator.GenerateMatrices(n), NotImplementedError) << "n = " << n;
        EXPECT_EQ(noDraws.DrawsMade(), 0u);
    }
    // The failure leaves nothing behind that the next generation depends on.
    ScriptedSource source({{0, 2, 0},
                           {0, 2, 0},
                           Chance(46),
                           Chance(46),
                           Chance(46),
                           Chance(46),
                           {0, 2, 0},
                           {0, 2, 0},
                           {1, 3, 1}});
    const Generated pattern = Generate(source, 2);
    EXPECT_EQ(ToRows(pattern.nodes), (Rows{{1, 0}, {0, 0}}));
    EXPECT_EQ(pattern.links, Matrix(4, 4));
}

}  // namespace
}  // namespace tessarin
