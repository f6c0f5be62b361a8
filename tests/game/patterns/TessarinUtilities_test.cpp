/*
 * Checks the static grid functions of TessarinUtilities on small grids written out by hand, where
 * 0 marks an empty cell. A node at (column, row) flattens to column + row * width, and that flat
 * index is its column or row in the link matrix, so a grid of n cells needs n by n links. FromRows
 * builds the node grids, while link matrices start zeroed and get single entries set before a
 * query or a deletion runs on both together.
 */
#include "game/patterns/TessarinUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;

// The width comes from the first row, so there must be at least one row and none may be shorter
// than the first. Matrix takes the column first but the literal is read row first: {{2, 2}, {3,
// 0}} puts the 3 at matrix(0, 1).
Matrix FromRows(const Rows& rows) {
    Matrix matrix(static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size()));
    for (std::int32_t y = 0; y < matrix.Height(); ++y)
        for (std::int32_t x = 0; x < matrix.Width(); ++x) matrix(x, y) = rows[y][x];
    return matrix;
}

using Query = bool (*)(const Matrix&, std::int32_t, std::int32_t);

// 3 wide and 2 high, so mixing up Width and Height shows. (2, 0) and (0, 1) both
// hold 1: a neighbour test that let the flat index run on into the next row
// would find a matching neighbour across the edge.
TEST(TessarinUtilities, NeighbourQueriesStayInsideTheGrid) {
    const Matrix matrix = FromRows({{0, 1, 1}, {1, 1, 0}});
    struct Case {
        std::string name;
        Query query;
        std::int32_t column, row;
        bool expected;
    };
    // A cell outside the grid counts as neither empty nor compatible, so the edge cases expect
    // false from both kinds of query. Above means row - 1: (0, 1) looks at (0, 0), which holds 0.
    const Case cases[] = {
        {"above empty, top edge", TessarinUtilities::AboveNodeIsEmpty, 0, 0, false},
        {"above empty", TessarinUtilities::AboveNodeIsEmpty, 0, 1, true},
        {"above taken", TessarinUtilities::AboveNodeIsEmpty, 1, 1, false},
        {"under empty", TessarinUtilities::UnderNodeIsEmpty, 2, 0, true},
        {"under taken", TessarinUtilities::UnderNodeIsEmpty, 1, 0, false},
        {"under empty, bottom edge", TessarinUtilities::UnderNodeIsEmpty, 1, 1, false},
        {"right empty", TessarinUtilities::RightNodeIsEmpty, 1, 1, true},
        {"right taken", TessarinUtilities::RightNodeIsEmpty, 0, 0, false},
        {"right empty, right edge", TessarinUtilities::RightNodeIsEmpty, 2, 1, false},
        {"left empty", TessarinUtilities::LeftNodeIsEmpty, 1, 0, true},
        {"left taken", TessarinUtilities::LeftNodeIsEmpty, 2, 0, false},
        {"left empty, left edge", TessarinUtilities::LeftNodeIsEmpty, 0, 1, false},
        {"above same", TessarinUtilities::AboveNodeIsCompatible, 1, 1, true},
        {"above different", TessarinUtilities::AboveNodeIsCompatible, 2, 1, false},
        {"above same, top edge", TessarinUtilities::AboveNodeIsCompatible, 1, 0, false},
        {"under same", TessarinUtilities::UnderNodeIsCompatible, 1, 0, true},
        {"under different", TessarinUtilities::UnderNodeIsCompatible, 0, 0, false},
        {"under same, bottom edge", TessarinUtilities::UnderNodeIsCompatible, 0, 1, false},
        {"right same", TessarinUtilities::RightNodeIsCompatible, 1, 0, true},
        {"right different", TessarinUtilities::RightNodeIsCompatible, 0, 0, false},
        {"right same, right edge", TessarinUtilities::RightNodeIsCompatible, 2, 0, false},
        {"left same", TessarinUtilities::LeftNodeIsCompatible, 1, 1, true},
        {"left different", TessarinUtilities::LeftNodeIsCompatible, 1, 0, false},
        {"left same, left edge", TessarinUtilities::LeftNodeIsCompatible, 0, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.query(matrix, c.column, c.row), c.expected)
            << c.name << " at (" << c.column << ", " << c.row << ")";
}

TEST(TessarinUtilities, LinkIndexIsTheTwoNodeIndices) {
    // With width 3 the pair is 1 + 2 * 3 = 7 and 2 + 0 * 3 = 2; with width 5 below it is 4 + 4 * 5
    // = 24 and 3 + 4 * 5 = 23.
    EXPECT_EQ(TessarinUtilities::GetLinkMatrixIndexesFromTwoNodes(1, 2, 2, 0, 3), std::make_pair(7, 2));
    EXPECT_EQ(TessarinUtilities::GetLinkMatrixIndexesFromTwoNodes(4, 4, 3, 4, 5), std::make_pair(24, 23));
}

TEST(TessarinUtilities, NodesAreAlreadyLinkedNeedsEqualValuesAndTheirLink) {
    const Matrix nodes = FromRows({{2, 2}, {3, 0}});
    Matrix links(4, 4);
    links(0, 1) = 2;  // (0,0) -> (1,0) only; the mirror is left out on purpose
    links(0, 2) = 2;  // (0,0) -> (0,1) with the wrong value
    EXPECT_TRUE(TessarinUtilities::NodesAreAlreadyLinked(nodes, links, 0, 0, 1, 0));
    // This order reads links(1, 0), which is still 0 while both nodes hold 2.
    EXPECT_FALSE(TessarinUtilities::NodesAreAlreadyLinked(nodes, links, 1, 0, 0, 0))
        << "argument order picks the cell";
    EXPECT_FALSE(TessarinUtilities::NodesAreAlreadyLinked(nodes, links, 0, 0, 0, 1))
        << "different node values";
    EXPECT_FALSE(TessarinUtilities::NodesAreAlreadyLinked(nodes, links, 1, 0, 1, 1));
    links(1, 0) = 5;
    EXPECT_FALSE(TessarinUtilities::NodesAreAlreadyLinked(nodes, links, 1, 0, 0, 0))
        << "link value must match";
    // Cell (1, 1) flattens to 3, and links(3, 3) is 0 like the node itself, so the comparison of
    // values holds.
    EXPECT_TRUE(TessarinUtilities::NodesAreAlreadyLinked(nodes, Matrix(4, 4), 1, 1, 1, 1))
        << "empty cells pass";
}

TEST(TessarinUtilities, DeleteChainClearsOnlyThatValue) {
    // The 1 at (0, 2) has no link to the other two, yet it must go as well: the deletion works by
    // value and does not follow links.
    Matrix nodes = FromRows({{1, 1, 2}, {0, 2, 2}, {1, 3, 0}});
    Matrix links(9, 9);
    links(0, 1) = links(1, 0) = 1;
    links(2, 5) = links(5, 2) = 2;
    links(4, 5) = links(5, 4) = 2;
    Matrix expectedLinks(9, 9);
    expectedLinks(2, 5) = expectedLinks(5, 2) = 2;
    expectedLinks(4, 5) = expectedLinks(5, 4) = 2;

    TessarinUtilities::DeleteChain(1, nodes, links);
    EXPECT_EQ(nodes, FromRows({{0, 0, 2}, {0, 2, 2}, {0, 3, 0}}));
    EXPECT_EQ(links, expectedLinks);
}

}  // namespace
}  // namespace tessarin
