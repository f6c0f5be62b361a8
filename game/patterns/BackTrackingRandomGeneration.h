#pragma once
// Grows chains of edge-adjacent gem cells by random walks, from a raster scan
// that starts at a random cell. Each chain keeps to a length range and the
// pattern to a node budget, both set by the grid size.

#include <cstdint>
#include <optional>
#include <utility>

#include <glm/vec2.hpp>

#include "game/patterns/IMatrixGenerationStrategy.h"
#include "game/patterns/MatricesBaseGeneration.h"

namespace tessarin {

class BackTrackingRandomGeneration : public MatricesBaseGeneration, public IMatrixGenerationStrategy {
public:
    enum class Direction : std::int32_t { Up = 1, Right = 2, Down = 3, Left = 4 };

    // levelSelected is the grid size n, 2..5; any other throws NotImplementedError.
    // Not reentrant: the working state is shared by all instances.
    std::pair<Matrix, Matrix> GenerateMatrices(std::int32_t levelSelected) override;

private:
    static void SetProbabilities(std::int32_t levelSelected);
    static void SetMinMax(std::int32_t levelSelected);
    static void PickScanOrigin();
    static void Scan(std::int32_t levelSelected);
    // Returns true when the chain grown here broke the budget, which ends the pass.
    static bool VisitScanCell(std::int32_t levelSelected, std::int32_t& singleNodeDraws);
    static void GrowFallbackChains();
    static void GenerateConsecutiveNodes(std::int32_t amountOfConsecutiveNodesToGenerate,
                                         std::int32_t columnIndex, std::int32_t rowIndex);
    // A random free edge neighbour of the cell, or nothing when it is walled in.
    static std::optional<glm::ivec2> CalculateARandomDirection(std::int32_t columnIndex,
                                                               std::int32_t rowIndex);
    static void LinkAdjacentNodesOfTheSameChain(std::int32_t columnIndex, std::int32_t rowIndex);
    static void DeleteChain(std::int32_t chain);

    static inline std::int32_t _createdChainNumber = 0;
    static inline std::int32_t _minChainAmount = 0;
    static inline std::int32_t _maxChainAmount = 0;
    static inline std::int32_t _maxNodesAmount = 0;
    static inline std::int32_t _columnIndexOrigin = 0;
    static inline std::int32_t _rowIndexOrigin = 0;
};

}  // namespace tessarin
