#include "game/patterns/CyclesExcessCuter.h"

#include <algorithm>

namespace tessarin {
namespace {

// Marks for up to 64 cells, every pattern grid, without an allocation.
class CellBits {
public:
    explicit CellBits(std::size_t) {}
    void Set(std::size_t i) { _bits |= std::uint64_t{1} << i; }
    bool operator[](std::size_t i) const { return (_bits >> i) & 1; }

private:
    std::uint64_t _bits = 0;
};

class CellList {
public:
    explicit CellList(std::size_t count) : _marks(count) {}
    void Set(std::size_t i) { _marks[i] = true; }
    bool operator[](std::size_t i) const { return _marks[i]; }

private:
    std::vector<bool> _marks;
};

// The loop cells are marked once, rather than searching every record for every cell.
template <typename Marks>
void CutAllBut(const std::vector<CyclesData>& cyclesData, Matrix& nodeMatrix) {
    const std::span<std::int32_t> cells = nodeMatrix.Values();
    Marks onLoop(cells.size());
    const std::int32_t width = nodeMatrix.Width();
    for (const CyclesData& cycle : cyclesData)
        for (const glm::ivec2 cell : cycle.CycleNodes)
            if (cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < nodeMatrix.Height())
                onLoop.Set(cell.x + static_cast<std::size_t>(cell.y) * width);
    for (const CyclesData& cycle : cyclesData) {
        const std::int32_t chain = nodeMatrix(cycle.Position.x, cycle.Position.y);
        // Without a branch: which cells go is random, so it would mostly be mispredicted.
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = (cells[i] == chain) & !onLoop[i] ? 0 : cells[i];
    }
}

}  // namespace

void CyclesExcessCuter::Cut(const std::vector<CyclesData>& cyclesData, Matrix& nodeMatrix) {
    if (cyclesData.empty()) return;
    if (nodeMatrix.Count() <= 64)
        CutAllBut<CellBits>(cyclesData, nodeMatrix);
    else
        CutAllBut<CellList>(cyclesData, nodeMatrix);
}

bool CyclesExcessCuter::ItsACyleNode(const std::vector<CyclesData>& cyclesData, std::int32_t x,
                                     std::int32_t y) {
    const glm::ivec2 cell{x, y};
    return std::ranges::any_of(cyclesData, [cell](const CyclesData& cycle) {
        return std::ranges::find(cycle.CycleNodes, cell) != cycle.CycleNodes.end();
    });
}

}  // namespace tessarin
