#include "game/patterns/CyclesExcessCuter.h"

#include <algorithm>
#include <bit>

namespace tessarin {
namespace {

// Calls mark(flat index) for every cell of the records' rings inside the grid.
template <typename Mark>
void MarkLoopCells(const std::vector<CyclesData>& cyclesData, const Matrix& nodeMatrix, Mark mark) {
    const std::int32_t width = nodeMatrix.Width();
    for (const CyclesData& cycle : cyclesData)
        for (const glm::ivec2 cell : cycle.CycleNodes)
            if (cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < nodeMatrix.Height())
                mark(cell.x + static_cast<std::size_t>(cell.y) * width);
}

}  // namespace

// The loop cells are marked once, rather than searching every record for every cell.
void CyclesExcessCuter::Cut(const std::vector<CyclesData>& cyclesData, Matrix& nodeMatrix) {
    if (cyclesData.empty()) return;
    const std::span<std::int32_t> cells = nodeMatrix.Values();
    if (cells.size() <= 64) {
        // Every pattern grid: the cells as bits, without branches on which cells
        // hold the chain, which would mostly be mispredicted.
        std::uint64_t onLoop = 0;
        MarkLoopCells(cyclesData, nodeMatrix, [&](std::size_t i) { onLoop |= std::uint64_t{1} << i; });
        for (const CyclesData& cycle : cyclesData) {
            const std::int32_t chain = nodeMatrix(cycle.Position.x, cycle.Position.y);
            std::uint64_t ofChain = 0;
            for (std::size_t i = 0; i < cells.size(); ++i) ofChain |= std::uint64_t{cells[i] == chain} << i;
            for (std::uint64_t cleared = ofChain & ~onLoop; cleared != 0; cleared &= cleared - 1)
                cells[static_cast<std::size_t>(std::countr_zero(cleared))] = 0;
        }
        return;
    }
    std::vector<bool> onLoop(cells.size());
    MarkLoopCells(cyclesData, nodeMatrix, [&](std::size_t i) { onLoop[i] = true; });
    for (const CyclesData& cycle : cyclesData) {
        const std::int32_t chain = nodeMatrix(cycle.Position.x, cycle.Position.y);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == chain && !onLoop[i]) cells[i] = 0;
    }
}

bool CyclesExcessCuter::ItsACyleNode(const std::vector<CyclesData>& cyclesData, std::int32_t x,
                                     std::int32_t y) {
    const glm::ivec2 cell{x, y};
    return std::any_of(cyclesData.begin(), cyclesData.end(), [cell](const CyclesData& cycle) {
        return std::find(cycle.CycleNodes.begin(), cycle.CycleNodes.end(), cell) != cycle.CycleNodes.end();
    });
}

}  // namespace tessarin
