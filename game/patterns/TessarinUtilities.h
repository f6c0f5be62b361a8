#pragma once
// Queries and edits on a pattern's node and link matrices. Columns and rows
// are those of the node matrix.

#include <cstdint>
#include <utility>

#include "game/patterns/Matrix.h"

namespace tessarin {

// Generation keeps its own bit-mask copies of these on its working grid (its
// property tests hold them to the same answers); the loop search calls
// NodesAreAlreadyLinked for every step it tries, so the queries stay inline.
class TessarinUtilities {
public:
    // True when the neighbour exists and is 0.
    static bool AboveNodeIsEmpty(const Matrix& matrix, std::int32_t columnNodeIndex,
                                 std::int32_t rowNodeIndex) {
        return IsEmpty(matrix, columnNodeIndex, rowNodeIndex - 1);
    }
    static bool UnderNodeIsEmpty(const Matrix& matrix, std::int32_t columnNodeIndex,
                                 std::int32_t rowNodeIndex) {
        return IsEmpty(matrix, columnNodeIndex, rowNodeIndex + 1);
    }
    static bool RightNodeIsEmpty(const Matrix& matrix, std::int32_t columnNodeIndex,
                                 std::int32_t rowNodeIndex) {
        return IsEmpty(matrix, columnNodeIndex + 1, rowNodeIndex);
    }
    static bool LeftNodeIsEmpty(const Matrix& matrix, std::int32_t columnNodeIndex,
                                std::int32_t rowNodeIndex) {
        return IsEmpty(matrix, columnNodeIndex - 1, rowNodeIndex);
    }

    // True when the neighbour exists and holds the same value as the cell.
    static bool AboveNodeIsCompatible(const Matrix& matrix, std::int32_t columnNodeIndex,
                                      std::int32_t rowNodeIndex) {
        return HoldsSame(matrix, columnNodeIndex, rowNodeIndex, columnNodeIndex, rowNodeIndex - 1);
    }
    static bool UnderNodeIsCompatible(const Matrix& matrix, std::int32_t columnNodeIndex,
                                      std::int32_t rowNodeIndex) {
        return HoldsSame(matrix, columnNodeIndex, rowNodeIndex, columnNodeIndex, rowNodeIndex + 1);
    }
    static bool RightNodeIsCompatible(const Matrix& matrix, std::int32_t columnNodeIndex,
                                      std::int32_t rowNodeIndex) {
        return HoldsSame(matrix, columnNodeIndex, rowNodeIndex, columnNodeIndex + 1, rowNodeIndex);
    }
    static bool LeftNodeIsCompatible(const Matrix& matrix, std::int32_t columnNodeIndex,
                                     std::int32_t rowNodeIndex) {
        return HoldsSame(matrix, columnNodeIndex, rowNodeIndex, columnNodeIndex - 1, rowNodeIndex);
    }

    // (column, row) of the link cell of two nodes: their node indices.
    static std::pair<std::int32_t, std::int32_t> GetLinkMatrixIndexesFromTwoNodes(
        std::int32_t columnNodeMatrix1, std::int32_t rowNodeMatrix1, std::int32_t columnNodeMatrix2,
        std::int32_t rowNodeMatrix2, std::int32_t nodeMatrixColumnSize) {
        return {columnNodeMatrix1 + rowNodeMatrix1 * nodeMatrixColumnSize,
                columnNodeMatrix2 + rowNodeMatrix2 * nodeMatrixColumnSize};
    }

    // Both nodes hold the same value and their link cell holds it too. Two empty
    // cells with an empty link cell pass as well; callers exclude empty cells.
    static bool NodesAreAlreadyLinked(const Matrix& nodeMatrix, const Matrix& linkMatrix,
                                      std::int32_t columnNodeMatrix1, std::int32_t rowNodeMatrix1,
                                      std::int32_t columnNodeMatrix2, std::int32_t rowNodeMatrix2) {
        const std::int32_t value = nodeMatrix(columnNodeMatrix1, rowNodeMatrix1);
        if (nodeMatrix(columnNodeMatrix2, rowNodeMatrix2) != value) return false;
        const auto [column, row] = GetLinkMatrixIndexesFromTwoNodes(
            columnNodeMatrix1, rowNodeMatrix1, columnNodeMatrix2, rowNodeMatrix2, nodeMatrix.Width());
        return linkMatrix(column, row) == value;
    }

    // Clears every node cell and every link cell equal to chainValue.
    static void DeleteChain(std::int32_t chainValue, Matrix& nodeMatrix, Matrix& linksMatrix);

private:
    // Unsigned comparisons test both ends of each range at once.
    static bool Inside(const Matrix& matrix, std::int32_t column, std::int32_t row) {
        const bool inColumn = static_cast<std::uint32_t>(column) < static_cast<std::uint32_t>(matrix.Width());
        const bool inRow = static_cast<std::uint32_t>(row) < static_cast<std::uint32_t>(matrix.Height());
        return inColumn & inRow;
    }
    static bool IsEmpty(const Matrix& matrix, std::int32_t column, std::int32_t row) {
        return Inside(matrix, column, row) && matrix(column, row) == 0;
    }
    static bool HoldsSame(const Matrix& matrix, std::int32_t column, std::int32_t row,
                          std::int32_t otherColumn, std::int32_t otherRow) {
        return Inside(matrix, otherColumn, otherRow) && matrix(otherColumn, otherRow) == matrix(column, row);
    }
};

}  // namespace tessarin
