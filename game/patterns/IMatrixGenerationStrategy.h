#pragma once

#include <cstdint>
#include <utility>

#include "game/patterns/Matrix.h"

namespace tessarin {

// Makes the (node matrix, link matrix) pair of a tile pattern on an n x n grid.
// Every call hands out a new pair that the caller owns.
class IMatrixGenerationStrategy {
public:
    virtual ~IMatrixGenerationStrategy() = default;
    virtual std::pair<Matrix, Matrix> GenerateMatrices(std::int32_t levelSelected) = 0;
};

}  // namespace tessarin
