#pragma once
// Finds the closed rings of links around 3 x 2, 2 x 3 and 2 x 2 blocks of one
// chain. Larger blocks are searched first and claim their start cells, so the
// smaller blocks inside them are not reported again.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "game/patterns/CycleSize.h"
#include "game/patterns/CyclesData.h"
#include "game/patterns/Matrix.h"

namespace tessarin {

class CyclesFinder {
public:
    static constexpr std::array<glm::ivec2, 3> AvailableSizes{CycleSize::ThreeByTwo, CycleSize::TwoByThree,
                                                              CycleSize::TwoByTwo};
    // (tile index, x, y) of the cells claimed by loops of the current search.
    static inline std::vector<std::array<std::int32_t, 3>> CycleStarters;

    // Not reentrant: the search state is shared.
    static std::vector<CyclesData> LookForCycles(std::int32_t tileIndex, const Matrix& nodeMatrix,
                                                 const Matrix& linkMatrix);
    // Whether every consecutive pair of the ring of this size starting at (x, y)
    // is linked. The middle link of a 3-long block is not needed.
    static bool ItStartsACycle(glm::ivec2 size, const Matrix& nodeMatrix, const Matrix& linkMatrix,
                               std::int32_t x, std::int32_t y);

private:
    static bool IsClaimed(std::int32_t tileIndex, std::int32_t x, std::int32_t y);
    static void Claim(std::int32_t tileIndex, glm::ivec2 size, std::int32_t x, std::int32_t y);

    // The ring of the candidate tested last.
    static inline std::vector<glm::ivec2> _cycleNodes;
};

}  // namespace tessarin
