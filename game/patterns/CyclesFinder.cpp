#include "game/patterns/CyclesFinder.h"

#include <algorithm>

#include "game/patterns/TessarinUtilities.h"

namespace tessarin {

namespace {

// Whether every cell of the block of this size at (x, y) holds the non-zero
// value of (x, y). Linked cells hold the same value, so only such blocks can
// close a ring. Plain reads without early exits: which blocks qualify is
// random, so branches on it would mostly be mispredicted.
bool HoldsOneValue(const Matrix& nodes, glm::ivec2 size, std::int32_t x, std::int32_t y) {
    const std::span<const std::int32_t> cells = nodes.Values();
    const auto stride = static_cast<std::size_t>(nodes.Width());
    const std::size_t start = static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * stride;
    const std::int32_t value = cells[start];
    bool same = value != 0;
    for (std::size_t dy = 0; dy <= static_cast<std::size_t>(size.y); ++dy)
        for (std::size_t dx = 0; dx <= static_cast<std::size_t>(size.x); ++dx)
            same &= cells[start + dx + dy * stride] == value;
    return same;
}

// Every loop block holds a filled 2 x 2 block, so without one there is nothing to search.
bool AnyFilledBlock(const Matrix& nodes) {
    bool any = false;
    for (std::int32_t y = 0; y + 1 < nodes.Height(); ++y)
        for (std::int32_t x = 0; x + 1 < nodes.Width(); ++x)
            any |= HoldsOneValue(nodes, CycleSize::TwoByTwo, x, y);
    return any;
}

}  // namespace

std::vector<CyclesData> CyclesFinder::LookForCycles(std::int32_t tileIndex, const Matrix& nodeMatrix,
                                                    const Matrix& linkMatrix) {
    CycleStarters.clear();
    std::vector<CyclesData> cycles;
    if (!AnyFilledBlock(nodeMatrix)) return cycles;
    cycles.reserve(4);
    for (const glm::ivec2 size : AvailableSizes)
        for (std::int32_t y = 0; y < nodeMatrix.Height() - size.y; ++y)
            for (std::int32_t x = 0; x < nodeMatrix.Width() - size.x; ++x) {
                // Also passes over empty cells, which would count as linked to each other.
                if (!HoldsOneValue(nodeMatrix, size, x, y)) continue;
                if (IsClaimed(tileIndex, x, y)) continue;
                if (!ItStartsACycle(size, nodeMatrix, linkMatrix, x, y)) continue;
                Claim(tileIndex, size, x, y);
                cycles.emplace_back(glm::ivec2(x, y), static_cast<std::int32_t>(cycles.size()) + 1, size,
                                    _cycleNodes);
                _cycleNodes.clear();
            }
    return cycles;
}

bool CyclesFinder::ItStartsACycle(glm::ivec2 size, const Matrix& nodeMatrix, const Matrix& linkMatrix,
                                  std::int32_t x, std::int32_t y) {
    BuildRing(size, x, y);
    for (std::size_t i = 1; i < _cycleNodes.size(); ++i) {
        const glm::ivec2 from = _cycleNodes[i - 1];
        const glm::ivec2 to = _cycleNodes[i];
        if (!TessarinUtilities::NodesAreAlreadyLinked(nodeMatrix, linkMatrix, from.x, from.y, to.x, to.y))
            return false;
    }
    return true;
}

bool CyclesFinder::IsClaimed(std::int32_t tileIndex, std::int32_t x, std::int32_t y) {
    return std::ranges::find(CycleStarters, std::array<std::int32_t, 3>{tileIndex, x, y}) !=
           CycleStarters.end();
}

// A 3-long block also claims its second start cell, so the block one step
// along is not reported as a loop of its own.
void CyclesFinder::Claim(std::int32_t tileIndex, glm::ivec2 size, std::int32_t x, std::int32_t y) {
    CycleStarters.push_back({tileIndex, x, y});
    if (size == CycleSize::ThreeByTwo) CycleStarters.push_back({tileIndex, x + 1, y});
    if (size == CycleSize::TwoByThree) CycleStarters.push_back({tileIndex, x, y + 1});
}

// Round the block from its first cell (smallest column and row) and back to it.
void CyclesFinder::BuildRing(glm::ivec2 size, std::int32_t x, std::int32_t y) {
    _cycleNodes.clear();
    for (std::int32_t dx = 0; dx <= size.x; ++dx) _cycleNodes.emplace_back(x + dx, y);
    for (std::int32_t dy = 1; dy <= size.y; ++dy) _cycleNodes.emplace_back(x + size.x, y + dy);
    for (std::int32_t dx = size.x - 1; dx >= 0; --dx) _cycleNodes.emplace_back(x + dx, y + size.y);
    for (std::int32_t dy = size.y - 1; dy >= 0; --dy) _cycleNodes.emplace_back(x, y + dy);
}

}  // namespace tessarin
