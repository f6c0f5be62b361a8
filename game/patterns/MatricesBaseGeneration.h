#pragma once
// The working state shared by pattern generators: one node matrix and one link
// matrix being built, rebuilt at the start of every generation.

#include <cstdint>

#include "game/patterns/Matrix.h"

namespace tessarin {

class MatricesBaseGeneration {
public:
    static inline Matrix NodeMatrix;
    static inline Matrix LinksMatrix;
    // Nodes placed in this generation, including those of chains deleted again.
    static inline std::int32_t CreatedNodes = 0;
    // Chance in percent that an empty scanned cell starts a chain.
    static inline float NodeGenerationP = 0.0f;

    // An n x n node matrix and an n^2 x n^2 link matrix of zeros.
    static void SetMatricesSizes(std::int32_t levelSelected);
};

}  // namespace tessarin
