/*
 * Checks that small loops are found in a grid of numbered chains, and that cutting then clears the
 * cells of those chains that lie outside their loops. Rows of numbers go through Linked, which
 * builds the node matrix and its link matrix; LookForCycles turns the two into records, and Cut
 * uses the records to change the nodes. The table in LoopCases drives both the small-grid test and
 * the 9 x 9 test, so a new case runs in both and must still fit when shifted in the larger grid.
 * The remaining tests look at one part each: the ring walk, the check of a single start cell and
 * the membership query.
 */
#include "game/patterns/CyclesFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/patterns/CyclesExcessCuter.h"

namespace tessarin {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;
using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Rows are indexed [y][x] while the matrix takes (x, y), so the two indices swap places here.
Rows ToRows(const Matrix& matrix) {
    Rows rows(matrix.Height(), std::vector<std::int32_t>(matrix.Width()));
    for (std::int32_t y = 0; y < matrix.Height(); ++y)
        for (std::int32_t x = 0; x < matrix.Width(); ++x) rows[y][x] = matrix(x, y);
    return rows;
}

// Nodes hold the chain number per cell, 0 for none. Links has one row and one column per cell,
// numbered x + y * Width: in a grid 3 wide, cell (1, 2) is number 7.
struct Pattern {
    Matrix nodes, links;

    // Writes both (i, j) and (j, i) so that the link matrix stays symmetric. A value of 0 takes
    // the link out again, which is how the tests break a ring.
    void SetLink(glm::ivec2 a, glm::ivec2 b, std::int32_t value) {
        const std::int32_t i = a.x + a.y * nodes.Width();
        const std::int32_t j = b.x + b.y * nodes.Width();
        links(i, j) = value;
        links(j, i) = value;
    }
};

// A pattern as the generator leaves it: every edge-adjacent pair of cells of
// the same chain is linked.
Pattern Linked(const Rows& rows) {
    // The row count serves as the width too, so the input must be square; this is why the 4 x 2
    // block in the table is padded with two rows of zeros.
    const auto n = static_cast<std::int32_t>(rows.size());
    Pattern pattern{Matrix(n, n), Matrix(n * n, n * n)};
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) pattern.nodes(x, y) = rows[y][x];
    // Looking only right and down meets each adjacent pair once, as SetLink fills in the opposite
    // direction. The bounds test comes first in each condition because x + 1 = n would read the
    // first cell of the next row.
    for (std::int32_t y = 0; y < n; ++y)
        for (std::int32_t x = 0; x < n; ++x) {
            const std::int32_t value = pattern.nodes(x, y);
            if (value == 0) continue;
            if (x + 1 < n && pattern.nodes(x + 1, y) == value) pattern.SetLink({x, y}, {x + 1, y}, value);
            if (y + 1 < n && pattern.nodes(x, y + 1) == value) pattern.SetLink({x, y}, {x, y + 1}, value);
        }
    return pattern;
}

// (size, x, y, value) of a found loop.
using Found = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;

// Turns a size into text so that a failed comparison prints readable loops. An unknown size
// becomes "?", which matches no expected entry.
std::string SizeName(glm::ivec2 size) {
    if (size == CycleSize::TwoByTwo) return "2x2";
    if (size == CycleSize::ThreeByTwo) return "3x2";
    if (size == CycleSize::TwoByThree) return "2x3";
    return "?";
}

// Keeps the order of the records, so the comparisons also fix the order in which loops are
// reported.
std::vector<Found> Summary(const std::vector<CyclesData>& cycles) {
    std::vector<Found> found;
    found.reserve(cycles.size());
    for (const CyclesData& cycle : cycles)
        found.emplace_back(SizeName(cycle.Size), cycle.Position.x, cycle.Position.y, cycle.Value);
    return found;
}

struct Case {
    std::string name;
    Rows before;
    std::vector<Found> found;
    Rows after;
    // Links taken out of the fully linked pattern.
    std::vector<std::pair<glm::ivec2, glm::ivec2>> unlinked = {};
};

// The last number of a found loop counts loops from 1 and is not the chain number: the 3 x 3 block
// is all chain 1, yet its second loop has value 2. Loops may share cells, as there, where rows 0
// to 1 and rows 1 to 2 have the middle row in common. Trimming goes by chain, so a chain without a
// loop keeps its cells even when another chain is cut.
std::vector<Case> LoopCases() {
    return {
        {"tail of a 2 x 2 loop; a chain without a loop stays",
         {{1, 1, 0}, {1, 1, 2}, {1, 0, 2}},
         {{"2x2", 0, 0, 1}},
         {{1, 1, 0}, {1, 1, 2}, {0, 0, 2}}},
        {"a 2 x 3 block is one loop, not its two 2 x 2 blocks",
         {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
         {{"2x3", 0, 0, 1}},
         {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}},
        {"a full 3 x 3 block is two 3 x 2 loops",
         {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
         {{"3x2", 0, 0, 1}, {"3x2", 0, 1, 2}},
         {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"a 4 x 2 block is a 3 x 2 loop and a 2 x 2 loop",
         {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
         {{"3x2", 0, 0, 1}, {"2x2", 2, 0, 2}},
         {{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"two chains with a loop each are trimmed apart; a loopless chain stays",
         {{1, 1, 1, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 0, 2, 0}, {3, 0, 0, 2, 2}, {3, 0, 0, 2, 2}},
         {{"2x2", 0, 0, 1}, {"2x2", 3, 3, 2}},
         {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {3, 0, 0, 2, 2}, {3, 0, 0, 2, 2}}},
        {"two loop blocks of one chain lose the path between them",
         {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 0, 0, 1, 1}},
         {{"2x2", 0, 0, 1}, {"2x2", 3, 3, 2}},
         {{1, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1}}},
        {"a small grid has no loop", {{1, 1}, {2, 0}}, {}, {{1, 1}, {2, 0}}},
        {"an empty grid has no loop",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"a block whose ring misses a link is no loop",
         {{1, 1, 0}, {1, 1, 0}, {1, 0, 0}},
         {},
         {{1, 1, 0}, {1, 1, 0}, {1, 0, 0}},
         {{{0, 0}, {0, 1}}}},
        {"the middle link of a 3 x 2 block is not needed",
         {{1, 1, 1}, {1, 1, 1}, {0, 0, 1}},
         {{"3x2", 0, 0, 1}},
         {{1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
         {{{1, 0}, {1, 1}}}},
    };
}

TEST(CyclesFinder, FindsLoopsAndCutTrimsTheirChains) {
    for (const Case& c : LoopCases()) {
        SCOPED_TRACE(c.name);
        Pattern pattern = Linked(c.before);
        // Links go only after the full linking, and the nodes keep their numbers, so a block can
        // look filled and still have no ring.
        for (const auto& [a, b] : c.unlinked) pattern.SetLink(a, b, 0);
        const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(0, pattern.nodes, pattern.links);
        EXPECT_EQ(Summary(cycles), c.found);
        // Claims of one search must not leak into the next.
        EXPECT_EQ(Summary(CyclesFinder::LookForCycles(0, pattern.nodes, pattern.links)), c.found);

        const Matrix linksBefore = pattern.links;
        CyclesExcessCuter::Cut(cycles, pattern.nodes);
        EXPECT_EQ(ToRows(pattern.nodes), c.after);
        EXPECT_EQ(pattern.links, linksBefore) << "Cut changes the node matrix only";
    }
}

// Grids of more than 64 cells take the search without bit masks; the same
// patterns placed inside a 9 x 9 grid must give the same loops, moved along.
TEST(CyclesFinder, LargeGridsFindAndTrimTheSameLoops) {
    // 9 x 9 gives 81 cells, past the limit of 64. With the offset (3, 2), the largest table
    // pattern, 5 x 5, covers x 3 to 7 and y 2 to 6 and so stays inside the grid.
    constexpr std::int32_t kSize = 9;
    const glm::ivec2 offset{3, 2};
    const auto embed = [&](const Rows& rows) {
        Rows large(kSize, std::vector<std::int32_t>(kSize));
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x) large[y + offset.y][x + offset.x] = rows[y][x];
        return large;
    };
    for (const Case& c : LoopCases()) {
        SCOPED_TRACE(c.name);
        Pattern pattern = Linked(embed(c.before));
        for (const auto& [a, b] : c.unlinked) pattern.SetLink(a + offset, b + offset, 0);
        // Only the position moves; size and loop number must come out as in the small grid.
        std::vector<Found> moved;
        for (const auto& [size, x, y, value] : c.found)
            moved.emplace_back(size, x + offset.x, y + offset.y, value);

        const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(0, pattern.nodes, pattern.links);
        EXPECT_EQ(Summary(cycles), moved);
        CyclesExcessCuter::Cut(cycles, pattern.nodes);
        EXPECT_EQ(ToRows(pattern.nodes), embed(c.after));
    }
}

// The walk goes along the top row, down the right side and back along the bottom, then repeats the
// first cell to close the ring. A 2 x 2 loop thus lists 5 cells, and a 3 x 2 or 2 x 3 loop lists
// 7.
TEST(CyclesFinder, CycleNodesWalkTheRingBackToItsStart) {
    struct RingCase {
        Rows rows;
        Cells ring;
    };
    const RingCase cases[] = {
        {{{0, 0, 0}, {0, 1, 1}, {0, 1, 1}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}},
        {{{0, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 0}},
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {1, 1}}},
        {{{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {1, 0}}},
    };
    for (const RingCase& c : cases) {
        const Pattern pattern = Linked(c.rows);
        const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(3, pattern.nodes, pattern.links);
        // Must be an ASSERT, since front() below is undefined on an empty vector.
        ASSERT_EQ(cycles.size(), 1u);
        Cells ring;
        for (const glm::ivec2 cell : cycles.front().CycleNodes) ring.emplace_back(cell.x, cell.y);
        EXPECT_EQ(ring, c.ring);
        EXPECT_EQ(cycles.front().Position, cycles.front().CycleNodes.front());
    }
}

// The 2 x 2 ring at (1, 0) counts although it lies within the 3 x 2 one, so the answer does not
// depend on larger loops. The two false cases reach into row 2, where chain 2 begins and no link
// leads down from chain 1.
TEST(CyclesFinder, ItStartsACycleTestsOnlyTheRingOfTheGivenSize) {
    const Pattern pattern = Linked({{1, 1, 1}, {1, 1, 1}, {2, 2, 0}});
    EXPECT_TRUE(CyclesFinder::ItStartsACycle(CycleSize::ThreeByTwo, pattern.nodes, pattern.links, 0, 0));
    EXPECT_TRUE(CyclesFinder::ItStartsACycle(CycleSize::TwoByTwo, pattern.nodes, pattern.links, 1, 0));
    EXPECT_FALSE(CyclesFinder::ItStartsACycle(CycleSize::TwoByThree, pattern.nodes, pattern.links, 0, 0));
    EXPECT_FALSE(CyclesFinder::ItStartsACycle(CycleSize::TwoByTwo, pattern.nodes, pattern.links, 0, 1));
}

// Cell (3, 2) belongs only to the second record, so stopping after the first would miss it. Cell
// (2, 1) touches both loops by an edge but is in neither.
TEST(CyclesExcessCuter, ItsACyleNodeLooksAtEveryRecord) {
    const Pattern pattern = Linked({{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 2, 2}, {0, 0, 2, 2}});
    const std::vector<CyclesData> cycles = CyclesFinder::LookForCycles(0, pattern.nodes, pattern.links);
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_TRUE(CyclesExcessCuter::ItsACyleNode(cycles, 1, 1));
    EXPECT_TRUE(CyclesExcessCuter::ItsACyleNode(cycles, 3, 2));
    EXPECT_FALSE(CyclesExcessCuter::ItsACyleNode(cycles, 2, 1));
    EXPECT_FALSE(CyclesExcessCuter::ItsACyleNode({}, 0, 0));
}

}  // namespace
}  // namespace tessarin
