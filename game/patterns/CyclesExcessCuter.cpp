#include "game/patterns/CyclesExcessCuter.h"

#include <algorithm>

namespace tessarin {

void CyclesExcessCuter::Cut(const std::vector<CyclesData>& cyclesData, Matrix& nodeMatrix) {
    if (cyclesData.empty()) return;
    // The loop cells marked once, rather than searching every record for every cell.
    std::vector<bool> onLoop(static_cast<std::size_t>(nodeMatrix.Count()));
    for (const CyclesData& cycle : cyclesData)
        for (const glm::ivec2 cell : cycle.CycleNodes)
            if (cell.x >= 0 && cell.x < nodeMatrix.Width() && cell.y >= 0 && cell.y < nodeMatrix.Height())
                onLoop[cell.x + static_cast<std::size_t>(cell.y) * nodeMatrix.Width()] = true;

    const std::span<std::int32_t> cells = nodeMatrix.Values();
    for (const CyclesData& cycle : cyclesData) {
        const std::int32_t chain = nodeMatrix(cycle.Position.x, cycle.Position.y);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == chain && !onLoop[i]) cells[i] = 0;
    }
}

bool CyclesExcessCuter::ItsACyleNode(const std::vector<CyclesData>& cyclesData, std::int32_t x,
                                     std::int32_t y) {
    const glm::ivec2 cell{x, y};
    return std::ranges::any_of(cyclesData, [cell](const CyclesData& cycle) {
        return std::ranges::find(cycle.CycleNodes, cell) != cycle.CycleNodes.end();
    });
}

}  // namespace tessarin
