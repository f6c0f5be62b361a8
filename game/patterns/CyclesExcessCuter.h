#pragma once
// Trims every chain that has a loop down to the cells of its loops, so a tile
// shows plain chains and compact loop blocks, never a loop with a tail.

#include <cstdint>
#include <vector>

#include "game/patterns/CyclesData.h"
#include "game/patterns/Matrix.h"

namespace tessarin {

class CyclesExcessCuter {
public:
    // Changes the node matrix only; chains without a loop are left alone.
    static void Cut(const std::vector<CyclesData>& cyclesData, Matrix& nodeMatrix);
    static bool ItsACyleNode(const std::vector<CyclesData>& cyclesData, std::int32_t x, std::int32_t y);
};

}  // namespace tessarin
