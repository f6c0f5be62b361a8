/*
 * Pins down the grid type of the pattern code: a row-by-row block of integers addressed as (x, y).
 * Expected grids are written as rows and pass through FromRows and ToRows, so nearly every
 * comparison rests on the indexer, which has tests of its own against the flat values. The main
 * rules are the flat index x + y * Width, the ascending order of queries, and the swap of Width
 * and Height on a quarter turn.
 */
#include "game/patterns/Matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Errors.h"

namespace tessarin {
namespace {

using Rows = std::vector<std::vector<std::int32_t>>;
using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Needs at least one row, because the width is taken from the first, and the other rows must be no
// shorter. An empty matrix is therefore made with Matrix() in these tests.
Matrix FromRows(const Rows& rows) {
    Matrix matrix(static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size()));
    for (std::int32_t y = 0; y < matrix.Height(); ++y)
        for (std::int32_t x = 0; x < matrix.Width(); ++x) matrix(x, y) = rows[y][x];
    return matrix;
}

Rows ToRows(const Matrix& matrix) {
    Rows rows(matrix.Height(), std::vector<std::int32_t>(matrix.Width()));
    for (std::int32_t y = 0; y < matrix.Height(); ++y)
        for (std::int32_t x = 0; x < matrix.Width(); ++x) rows[y][x] = matrix(x, y);
    return rows;
}

Cells ToCells(const std::vector<glm::ivec2>& indices) {
    Cells cells;
    for (const glm::ivec2 cell : indices) cells.emplace_back(cell.x, cell.y);
    return cells;
}

TEST(Matrix, FreshMatricesHoldZerosAndTheDefaultOneIsEmpty) {
    const Matrix empty;
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_EQ(empty.Count(), 0);

    const Matrix matrix(3, 2);
    EXPECT_EQ(matrix.Width(), 3);
    EXPECT_EQ(matrix.Height(), 2);
    EXPECT_EQ(matrix.Count(), 6);
    EXPECT_EQ(ToRows(matrix), (Rows{{0, 0, 0}, {0, 0, 0}}));
}

TEST(Matrix, RefusesNegativeSizes) {
    EXPECT_THROW(Matrix(-1, 2), ArgumentOutOfRangeError);
    EXPECT_THROW(Matrix(2, -1), ArgumentOutOfRangeError);
    // Both sides are valid on their own, but 70000 * 70000 is 4,900,000,000 cells, more than a
    // 32-bit count can hold.
    EXPECT_THROW(Matrix(70000, 70000), ArgumentOutOfRangeError);
}

// The sizes must be reset along with the cells. If the source kept Width 2 and Height 3 without
// its values, loops over it would address cells that no longer exist.
TEST(Matrix, MovedFromMatrixIsEmpty) {
    Matrix source(2, 3);
    const Matrix target = std::move(source);
    EXPECT_EQ(target.Count(), 6);
    EXPECT_EQ(source.Width(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(source.Height(), 0);
    EXPECT_EQ(source.Count(), 0);
}

// The indexer checks the flat index only: x beyond the row runs into the next row.
TEST(Matrix, IndexerAddressesFlatIndexRowByRow) {
    struct Case {
        std::int32_t x, y;
        std::int32_t flatIndex;
    };
    // With Width 3, (3, 0) gives 3 + 0 * 3 = 3, the same cell as (0, 1), and (-1, 1) gives -1 + 3
    // = 2, the same cell as (2, 0).
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {0, 1, 3}, {2, 1, 5}, {3, 0, 3}, {-1, 1, 2}};
    for (const Case& c : cases) {
        // A fresh matrix per case matters because some cases share a flat index; a 7 left over
        // from an earlier one would hide a wrong write.
        Matrix matrix(3, 2);
        matrix(c.x, c.y) = 7;
        EXPECT_EQ(matrix.Values()[c.flatIndex], 7) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(std::as_const(matrix)(c.x, c.y), 7);
    }
}

TEST(Matrix, IndexerOutsideTheCellsThrows) {
    Matrix matrix(3, 2);
    // The flat indices are -1, 6, 6 and -3, while the 6 cells end at 5. The pair (3, 1) throws
    // only because it is in the last row and has no next row to run into.
    const std::pair<std::int32_t, std::int32_t> outside[] = {{-1, 0}, {0, 2}, {3, 1}, {0, -1}};
    for (const auto& [x, y] : outside) {
        EXPECT_THROW(matrix(x, y) = 1, IndexOutOfRangeError) << "(" << x << ", " << y << ")";
        EXPECT_THROW(std::as_const(matrix)(x, y), IndexOutOfRangeError) << "(" << x << ", " << y << ")";
    }
    // With no cells at all, even flat index 0 is out of range.
    EXPECT_THROW(Matrix()(0, 0), IndexOutOfRangeError);
}

TEST(Matrix, IndexQueriesGoByAscendingFlatIndex) {
    const Matrix fresh(2, 2);
    EXPECT_EQ(ToCells(fresh.IndicesOf(0)), (Cells{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_TRUE(fresh.NonNullIndices().empty());

    // 3 wide, 2 high: x = i mod Width, y = i div Width, not the other way round.
    const Matrix wide = FromRows({{0, 4, 5}, {4, 0, 6}});
    // The value 4 sits at flat indices 1 and 3, which become (1, 0) and (0, 1).
    EXPECT_EQ(ToCells(wide.IndicesOf(4)), (Cells{{1, 0}, {0, 1}}));
    EXPECT_EQ(ToCells(wide.IndicesOf(6)), (Cells{{2, 1}}));
    EXPECT_EQ(ToCells(wide.NonNullIndices()), (Cells{{1, 0}, {2, 0}, {0, 1}, {2, 1}}));
    EXPECT_TRUE(wide.IndicesOf(9).empty());

    // A second shape, 2 wide and 3 high, catches a division by Height: flat index 4 must give (0,
    // 2), as 4 mod 2 = 0 and 4 div 2 = 2.
    const Matrix tall = FromRows({{0, 1}, {2, 0}, {3, 4}});
    EXPECT_EQ(ToCells(tall.NonNullIndices()), (Cells{{1, 0}, {0, 1}, {0, 2}, {1, 2}}));
}

// Zero counts as a value like the others and keeps its place, so callers that want chain numbers
// only have to skip it.
TEST(Matrix, DistinctKeepsFirstOccurrenceOrder) {
    EXPECT_EQ(FromRows({{3, 0, 3}, {1, 0, 2}}).Distinct(), (std::vector<std::int32_t>{3, 0, 1, 2}));
    EXPECT_TRUE(Matrix().Distinct().empty());
}

// Returns cell values, not positions, and leaves out sides beyond the edge. The bounds need a
// check per axis: at (2, 0) in a grid 3 wide, the indexer would accept x = 3 and read the 4 that
// starts the next row.
TEST(Matrix, NeighboursOfListsLeftRightAboveBelowInsideTheGrid) {
    struct Case {
        Rows rows;
        std::int32_t x, y;
        std::vector<std::int32_t> neighbours;
    };
    const Rows square = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const Case cases[] = {
        {square, 0, 0, {2, 4}},
        {square, 1, 1, {4, 6, 2, 8}},
        {square, 2, 2, {8, 6}},
        {{{1, 2, 3}, {4, 5, 6}}, 2, 0, {2, 6}},  // right edge: no wrap into the next row
        {{{1, 2, 3}, {4, 5, 6}}, 0, 1, {5, 1}},  // left edge, bottom row
        {{{1}}, 0, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromRows(c.rows).NeighboursOf(c.x, c.y), c.neighbours) << "(" << c.x << ", " << c.y << ")";
}

TEST(Matrix, MappingsMoveCellsAsStated) {
    struct Case {
        std::string name;
        Rows before;
        std::function<void(Matrix&)> change;
        Rows after;
    };
    const Rows three = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const Rows four = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    const Rows wide = {{1, 2, 3}, {4, 5, 6}};
    // With row 0 drawn on top, this is a counterclockwise turn: the right column, read downwards,
    // becomes the top row, so 3, 6, 9 leads in the 3 x 3 case. Cell (x, y) moves to (y, Width - 1
    // - x).
    const auto right = [](Matrix& m) { m.RotateRight(); };
    // The clockwise counterpart: the left column, read upwards, becomes the top row, and cell (x,
    // y) moves to (Height - 1 - y, x).
    const auto left = [](Matrix& m) { m.RotateLeft(); };
    // Reverses the cells within each row; an odd width leaves the middle column in place.
    const auto flipH = [](Matrix& m) { m.FlipHorizontally(); };
    // Reverses the order of the rows and leaves each row as it is.
    const auto flipV = [](Matrix& m) { m.FlipVertically(); };
    const Case cases[] = {
        {"3x3 right", three, right, {{3, 6, 9}, {2, 5, 8}, {1, 4, 7}}},
        {"3x3 left", three, left, {{7, 4, 1}, {8, 5, 2}, {9, 6, 3}}},
        {"4x4 right", four, right, {{4, 8, 12, 16}, {3, 7, 11, 15}, {2, 6, 10, 14}, {1, 5, 9, 13}}},
        {"4x4 left", four, left, {{13, 9, 5, 1}, {14, 10, 6, 2}, {15, 11, 7, 3}, {16, 12, 8, 4}}},
        {"1x1 right", {{5}}, right, {{5}}},
        {"3x3 flip horizontally", three, flipH, {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}},
        {"3x3 flip vertically", three, flipV, {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}},
        {"3x2 flip horizontally", wide, flipH, {{3, 2, 1}, {6, 5, 4}}},
        {"3x2 flip vertically", wide, flipV, {{4, 5, 6}, {1, 2, 3}}},
        {"4x4 flip horizontally",
         four,
         flipH,
         {{4, 3, 2, 1}, {8, 7, 6, 5}, {12, 11, 10, 9}, {16, 15, 14, 13}}},
        {"1-wide flip horizontally", {{1}, {2}}, flipH, {{1}, {2}}},
        {"1-high flip vertically", {{1, 2, 3}}, flipV, {{1, 2, 3}}},
        // A non-square matrix turns into one with Width and Height swapped.
        {"3x2 right", wide, right, {{3, 6}, {2, 5}, {1, 4}}},
        {"3x2 left", wide, left, {{4, 1}, {5, 2}, {6, 3}}},
    };
    for (const Case& c : cases) {
        Matrix matrix = FromRows(c.before);
        c.change(matrix);
        EXPECT_EQ(ToRows(matrix), c.after) << c.name;
        EXPECT_EQ(matrix.Count(), static_cast<std::int32_t>(c.after.size() * c.after.front().size()))
            << c.name;
    }
}

// The numbers within a shape are all different, so a single misplaced cell breaks equality. The 3
// x 2 shape also checks that the sizes swap back after two and after four turns.
TEST(Matrix, TurnsAndFlipsUndoThemselves) {
    const Rows shapes[] = {
        {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}, {21, 22, 23, 24, 25}},
        {{1, 2, 3}, {4, 5, 6}},
        {{1, 2}, {3, 4}}};
    for (const Rows& shape : shapes) {
        const Matrix original = FromRows(shape);
        Matrix matrix = original;
        matrix.RotateRight();
        // Without this, a turn that did nothing would pass all the checks that follow.
        EXPECT_NE(matrix, original);
        matrix.RotateLeft();
        EXPECT_EQ(matrix, original);
        for (int turn = 0; turn < 4; ++turn) matrix.RotateRight();
        EXPECT_EQ(matrix, original);
        for (int turn = 0; turn < 4; ++turn) matrix.RotateLeft();
        EXPECT_EQ(matrix, original);
        matrix.FlipHorizontally();
        matrix.FlipHorizontally();
        matrix.FlipVertically();
        matrix.FlipVertically();
        EXPECT_EQ(matrix, original);
    }
}

// Changes both a cell and the shape of the clone, so shared storage would show up in the source.
TEST(Matrix, CloneIsIndependentOfItsSource) {
    const Matrix source = FromRows({{1, 2}, {3, 4}});
    Matrix clone = source.Clone();
    EXPECT_EQ(clone, source);
    clone(1, 1) = 9;
    clone.RotateRight();
    EXPECT_EQ(ToRows(source), (Rows{{1, 2}, {3, 4}}));
}

// The argument is a flat list, so only length and values in row order are compared. A list that is
// a mere prefix fails, and so does one with an extra 0 at the end.
TEST(Matrix, IsValuesMatchNeedsSameLengthAndCells) {
    const Matrix matrix = FromRows({{1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(matrix.IsValuesMatch(matrix.Values()));
    EXPECT_TRUE(matrix.IsValuesMatch(std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(matrix.IsValuesMatch(std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(matrix.IsValuesMatch(std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_FALSE(matrix.IsValuesMatch(std::vector<std::int32_t>{1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(Matrix().IsValuesMatch({}));
}

TEST(Matrix, FillAndValuesWorkOnTheCellsThemselves) {
    Matrix matrix(3, 2);
    matrix.Fill(4);
    EXPECT_EQ(ToRows(matrix), (Rows{{4, 4, 4}, {4, 4, 4}}));
    // Values() gives access to the stored cells, not to a copy. Flat index 4 in a grid 3 wide is x
    // = 4 mod 3 = 1 and y = 4 div 3 = 1.
    matrix.Values()[4] = 8;
    EXPECT_EQ(matrix(1, 1), 8);
}

}  // namespace
}  // namespace tessarin
