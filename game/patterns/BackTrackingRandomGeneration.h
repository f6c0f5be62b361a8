#pragma once
// Grows chains of edge-adjacent gem cells by random walks, from a raster scan
// that starts at a random cell. Each chain keeps to a length range and the
// pattern to a node budget, both set by the grid size.

#include <cstdint>
#include <utility>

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
    // One generation on the working matrices. Draws is the way to the random
    // source: straight into a plain one, or through its virtual calls.
    template <typename Draws, std::int32_t N>
    class Run;

    static inline std::int32_t _createdChainNumber = 0;
    static inline std::int32_t _minChainAmount = 0;
    static inline std::int32_t _maxChainAmount = 0;
    static inline std::int32_t _maxNodesAmount = 0;
    static inline std::int32_t _columnIndexOrigin = 0;
    static inline std::int32_t _rowIndexOrigin = 0;
};

}  // namespace tessarin
