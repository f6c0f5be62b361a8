#include "game/patterns/BackTrackingRandomGeneration.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "game/patterns/TessarinUtilities.h"

namespace tessarin {
namespace {

using Direction = BackTrackingRandomGeneration::Direction;

std::int32_t Wrap(std::int32_t index, std::int32_t size) {
    return index == size ? 0 : index;
}

// Column and row steps, indexed by Direction.
constexpr std::array<glm::ivec2, 5> kSteps{{{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

}  // namespace

std::pair<Matrix, Matrix> BackTrackingRandomGeneration::GenerateMatrices(std::int32_t levelSelected) {
    _createdChainNumber = 0;
    // Refuse an unsupported size before sizing the matrices: the link matrix
    // grows with n^4, so a wild n must not get as far as allocating it.
    SetMinMax(levelSelected);
    SetMatricesSizes(levelSelected);
    SetProbabilities(levelSelected);
    PickScanOrigin();
    Scan(levelSelected);
    GrowFallbackChains();
    // The working matrices go to the caller; the next call builds new ones.
    return {std::move(NodeMatrix), std::move(LinksMatrix)};
}

void BackTrackingRandomGeneration::SetProbabilities(std::int32_t levelSelected) {
    NodeGenerationP = levelSelected <= 3 ? 10.0f * static_cast<float>(levelSelected - 1) + 35.0f
                                         : 15.0f * static_cast<float>(levelSelected - 1);
}

void BackTrackingRandomGeneration::SetMinMax(std::int32_t levelSelected) {
    struct Limits {
        std::int32_t minChain, maxChain, maxNodes;
    };
    static constexpr std::array<Limits, 4> kLimits{{{1, 2, 3}, {1, 4, 6}, {3, 5, 13}, {3, 7, 20}}};
    if (levelSelected < 2 || levelSelected > 5)
        throw NotImplementedError("No pattern generation for a " + std::to_string(levelSelected) + " x " +
                                  std::to_string(levelSelected) + " grid");
    const Limits& limits = kLimits[static_cast<std::size_t>(levelSelected - 2)];
    _minChainAmount = limits.minChain;
    _maxChainAmount = limits.maxChain;
    _maxNodesAmount = limits.maxNodes;
}

void BackTrackingRandomGeneration::PickScanOrigin() {
    _columnIndexOrigin = Random::Range(0, NodeMatrix.Width());
    _rowIndexOrigin = Random::Range(0, NodeMatrix.Height());
}

// Height passes of up to Width visits each, wrapping round the grid from the
// origin; a pass ends early when a chain broke the budget.
void BackTrackingRandomGeneration::Scan(std::int32_t levelSelected) {
    std::int32_t singleNodeDraws = 0;
    for (std::int32_t pass = 0; pass < NodeMatrix.Height(); ++pass) {
        for (std::int32_t visit = 0; visit < NodeMatrix.Width(); ++visit) {
            if (VisitScanCell(levelSelected, singleNodeDraws)) break;
            _columnIndexOrigin = Wrap(_columnIndexOrigin + 1, NodeMatrix.Width());
        }
        _rowIndexOrigin = Wrap(_rowIndexOrigin + 1, NodeMatrix.Height());
    }
}

bool BackTrackingRandomGeneration::VisitScanCell(std::int32_t levelSelected, std::int32_t& singleNodeDraws) {
    if (NodeMatrix(_columnIndexOrigin, _rowIndexOrigin) != 0) return false;
    if (NodeGenerationP < static_cast<float>(Random::Range(1, 101))) return false;
    const std::int32_t length = Random::Range(_minChainAmount, _maxChainAmount + 1);
    // On small grids the second draw of length 1 raises the minimum to 2: that
    // very attempt is too short and is undone, and later lengths start at 2.
    if (levelSelected <= 3 && length == 1 && singleNodeDraws <= 1) {
        if (singleNodeDraws == 1) ++_minChainAmount;
        ++singleNodeDraws;
    }
    GenerateConsecutiveNodes(length, _columnIndexOrigin, _rowIndexOrigin);
    if (CreatedNodes <= _maxNodesAmount) return false;
    // CreatedNodes never goes down, so every chain after this point is undone too.
    DeleteChain(_createdChainNumber);
    return true;
}

// Only reached with an empty grid, where a walk always reaches the minimum.
void BackTrackingRandomGeneration::GrowFallbackChains() {
    while (_createdChainNumber == 0) {
        PickScanOrigin();
        const std::int32_t length = Random::Range(_minChainAmount, _maxChainAmount + 1);
        GenerateConsecutiveNodes(length, _columnIndexOrigin, _rowIndexOrigin);
    }
}

void BackTrackingRandomGeneration::GenerateConsecutiveNodes(std::int32_t amountOfConsecutiveNodesToGenerate,
                                                            std::int32_t columnIndex, std::int32_t rowIndex) {
    const std::int32_t chain = _createdChainNumber + 1;
    glm::ivec2 cell{columnIndex, rowIndex};
    GenerateNode(cell.x, cell.y, chain);
    std::int32_t placed = 1;
    while (placed < amountOfConsecutiveNodesToGenerate) {
        const std::optional<glm::ivec2> next = CalculateARandomDirection(cell.x, cell.y);
        if (!next) break;
        cell = *next;
        GenerateNode(cell.x, cell.y, chain);
        LinkAdjacentNodesOfTheSameChain(cell.x, cell.y);
        ++placed;
    }
    if (placed < _minChainAmount)
        DeleteChain(chain);
    else
        _createdChainNumber = chain;
}

std::optional<glm::ivec2> BackTrackingRandomGeneration::CalculateARandomDirection(std::int32_t columnIndex,
                                                                                  std::int32_t rowIndex) {
    // The list is built without branches: which neighbours are free is random,
    // so branches on it would mostly be mispredicted.
    std::array<Direction, 4> candidates{};
    std::size_t count = 0;
    candidates[count] = Direction::Up;
    count += TessarinUtilities::AboveNodeIsEmpty(NodeMatrix, columnIndex, rowIndex);
    candidates[count] = Direction::Right;
    count += TessarinUtilities::RightNodeIsEmpty(NodeMatrix, columnIndex, rowIndex);
    candidates[count] = Direction::Down;
    count += TessarinUtilities::UnderNodeIsEmpty(NodeMatrix, columnIndex, rowIndex);
    candidates[count] = Direction::Left;
    count += TessarinUtilities::LeftNodeIsEmpty(NodeMatrix, columnIndex, rowIndex);
    if (count == 0) return std::nullopt;
    const Direction direction =
        candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(count)))];
    return glm::ivec2(columnIndex, rowIndex) + kSteps[static_cast<std::size_t>(direction)];
}

void BackTrackingRandomGeneration::LinkAdjacentNodesOfTheSameChain(std::int32_t columnIndex,
                                                                   std::int32_t rowIndex) {
    const std::int32_t chain = NodeMatrix(columnIndex, rowIndex);
    const auto linkTo = [&](bool compatible, std::int32_t column, std::int32_t row) {
        if (!compatible) return;
        if (TessarinUtilities::NodesAreAlreadyLinked(NodeMatrix, LinksMatrix, columnIndex, rowIndex, column,
                                                     row))
            return;
        const auto [linkColumn, linkRow] = TessarinUtilities::GetLinkMatrixIndexesFromTwoNodes(
            columnIndex, rowIndex, column, row, NodeMatrix.Width());
        LinkNodesMatrix(linkColumn, linkRow, chain);
    };
    linkTo(TessarinUtilities::AboveNodeIsCompatible(NodeMatrix, columnIndex, rowIndex), columnIndex,
           rowIndex - 1);
    linkTo(TessarinUtilities::UnderNodeIsCompatible(NodeMatrix, columnIndex, rowIndex), columnIndex,
           rowIndex + 1);
    linkTo(TessarinUtilities::RightNodeIsCompatible(NodeMatrix, columnIndex, rowIndex), columnIndex + 1,
           rowIndex);
    linkTo(TessarinUtilities::LeftNodeIsCompatible(NodeMatrix, columnIndex, rowIndex), columnIndex - 1,
           rowIndex);
}

// Same effect as TessarinUtilities::DeleteChain on the working matrices, whose
// links only ever join edge neighbours of one chain. Both ends of such a link
// are cells of the chain, so clearing the links to the right and below each of
// them clears every link without scanning the n^4 link cells.
void BackTrackingRandomGeneration::DeleteChain(std::int32_t chain) {
    if (chain == 0) return;
    const std::int32_t n = NodeMatrix.Width();
    for (std::int32_t row = 0; row < n; ++row)
        for (std::int32_t column = 0; column < n; ++column) {
            if (NodeMatrix(column, row) != chain) continue;
            const std::int32_t node = column + row * n;
            if (column + 1 < n) LinkNodesMatrix(node, node + 1, 0);
            if (row + 1 < n) LinkNodesMatrix(node, node + n, 0);
            NodeMatrix(column, row) = 0;
        }
}

}  // namespace tessarin
