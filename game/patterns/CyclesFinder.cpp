#include "game/patterns/CyclesFinder.h"

#include <algorithm>
#include <bit>

#include "game/patterns/TessarinUtilities.h"

namespace tessarin {

namespace {

// Up to 7 cells: the ring of a 3 x 2 or 2 x 3 block and back to its start.
struct Ring {
    std::array<glm::ivec2, 7> cells{};
    std::size_t count = 0;

    std::span<const glm::ivec2> Cells() const { return {cells.data(), count}; }
};

// Round the block from its first cell (smallest column and row) and back to it.
Ring RingOf(glm::ivec2 size, std::int32_t x, std::int32_t y) {
    Ring ring;
    for (std::int32_t dx = 0; dx <= size.x; ++dx) ring.cells[ring.count++] = {x + dx, y};
    for (std::int32_t dy = 1; dy <= size.y; ++dy) ring.cells[ring.count++] = {x + size.x, y + dy};
    for (std::int32_t dx = size.x - 1; dx >= 0; --dx) ring.cells[ring.count++] = {x + dx, y + size.y};
    for (std::int32_t dy = size.y - 1; dy >= 0; --dy) ring.cells[ring.count++] = {x, y + dy};
    return ring;
}

bool RingIsLinked(std::span<const glm::ivec2> ring, const Matrix& nodeMatrix, const Matrix& linkMatrix) {
    for (std::size_t i = 1; i < ring.size(); ++i) {
        const glm::ivec2 from = ring[i - 1];
        const glm::ivec2 to = ring[i];
        if (!TessarinUtilities::NodesAreAlreadyLinked(nodeMatrix, linkMatrix, from.x, from.y, to.x, to.y))
            return false;
    }
    return true;
}

// Whether every cell of the block of this size at (x, y) holds the non-zero
// value of (x, y). Linked cells hold the same value, so only such blocks can
// close a ring.
bool HoldsOneValue(const Matrix& nodes, glm::ivec2 size, std::int32_t x, std::int32_t y) {
    const std::int32_t value = nodes(x, y);
    if (value == 0) return false;
    for (std::int32_t dy = 0; dy <= size.y; ++dy)
        for (std::int32_t dx = 0; dx <= size.x; ++dx)
            if (nodes(x + dx, y + dy) != value) return false;
    return true;
}

// The start cells of the blocks of each size that hold one non-zero value, as
// bits at the cells' flat indices, for grids of up to 64 cells (every pattern
// grid). Ascending bits are the search's row-by-row order.
struct FilledBlocks {
    std::uint64_t threeByTwo = 0, twoByThree = 0, twoByTwo = 0;

    explicit FilledBlocks(const Matrix& nodes) {
        const std::span<const std::int32_t> cells = nodes.Values();
        const std::size_t count = cells.size();
        const std::size_t width = static_cast<std::size_t>(nodes.Width());
        // A copy with room after the last cell, so that one loop can compare
        // every cell with its right and lower neighbour; the bits of the
        // comparisons past the grid's edge are masked off below.
        std::array<std::int32_t, 64 + 64> padded;
        std::copy(cells.begin(), cells.end(), padded.begin());
        std::fill_n(padded.begin() + static_cast<std::ptrdiff_t>(count), width, 0);
        // Without branches: which cells match is random, so branches would
        // mostly be mispredicted.
        std::uint64_t sameRight = 0, sameBelow = 0, nonZero = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t value = padded[i];
            sameRight |= std::uint64_t{padded[i + 1] == value} << i;
            sameBelow |= std::uint64_t{padded[i + width] == value} << i;
            nonZero |= std::uint64_t{value != 0} << i;
        }
        std::uint64_t lastColumn = 0;
        for (std::size_t i = width - 1; i < count; i += width) lastColumn |= std::uint64_t{1} << i;
        const std::uint64_t aboveLastRow = count > width ? ~std::uint64_t{0} >> (64 - (count - width)) : 0;
        sameRight &= nonZero & ~lastColumn;
        sameBelow &= nonZero & aboveLastRow;
        // A 2 x 2 block: its top row, its bottom row and its left column are pairs.
        twoByTwo = sameRight & (sameRight >> width) & sameBelow;
        // Two overlapping 2 x 2 blocks share cells, so they hold the same value.
        // Start bits only exist where the block fits, so no shift wraps into a
        // block of the next row.
        threeByTwo = twoByTwo & (twoByTwo >> 1);
        twoByThree = twoByTwo & (twoByTwo >> width);
    }

    std::uint64_t Of(glm::ivec2 size) const {
        if (size == CycleSize::ThreeByTwo) return threeByTwo;
        if (size == CycleSize::TwoByThree) return twoByThree;
        return twoByTwo;
    }
};

}  // namespace

std::vector<CyclesData> CyclesFinder::LookForCycles(std::int32_t tileIndex, const Matrix& nodeMatrix,
                                                    const Matrix& linkMatrix) {
    CycleStarters.clear();
    std::vector<CyclesData> cycles;
    // Tests a block already known to hold one non-zero value.
    const auto tryBlock = [&](glm::ivec2 size, std::int32_t x, std::int32_t y) {
        const Ring ring = RingOf(size, x, y);
        if (!RingIsLinked(ring.Cells(), nodeMatrix, linkMatrix)) return false;
        Claim(tileIndex, size, x, y);
        cycles.emplace_back(glm::ivec2(x, y), static_cast<std::int32_t>(cycles.size()) + 1, size,
                            ring.Cells());
        return true;
    };

    const std::int32_t width = nodeMatrix.Width();
    if (nodeMatrix.Count() > 64) {
        // No pattern grid is this large; the plain search.
        for (const glm::ivec2 size : AvailableSizes)
            for (std::int32_t y = 0; y < nodeMatrix.Height() - size.y; ++y)
                for (std::int32_t x = 0; x < width - size.x; ++x)
                    if (!IsClaimed(tileIndex, x, y) && HoldsOneValue(nodeMatrix, size, x, y))
                        tryBlock(size, x, y);
        return cycles;
    }

    const FilledBlocks filled(nodeMatrix);
    // Every loop block holds a filled 2 x 2 block, so without one there is nothing to search.
    if (filled.twoByTwo == 0) return cycles;
    cycles.reserve(4);
    // Mirrors CycleStarters for this search, whose claims all bear tileIndex.
    std::uint64_t claimed = 0;
    for (const glm::ivec2 size : AvailableSizes)
        for (std::uint64_t starts = filled.Of(size); starts != 0; starts &= starts - 1) {
            const int start = std::countr_zero(starts);
            if ((claimed >> start) & 1) continue;
            if (!tryBlock(size, start % width, start / width)) continue;
            claimed |= std::uint64_t{1} << start;
            if (size == CycleSize::ThreeByTwo) claimed |= std::uint64_t{1} << (start + 1);
            if (size == CycleSize::TwoByThree) claimed |= std::uint64_t{1} << (start + width);
        }
    return cycles;
}

bool CyclesFinder::ItStartsACycle(glm::ivec2 size, const Matrix& nodeMatrix, const Matrix& linkMatrix,
                                  std::int32_t x, std::int32_t y) {
    const Ring ring = RingOf(size, x, y);
    _cycleNodes.assign(ring.cells.begin(), ring.cells.begin() + static_cast<std::ptrdiff_t>(ring.count));
    return RingIsLinked(_cycleNodes, nodeMatrix, linkMatrix);
}

bool CyclesFinder::IsClaimed(std::int32_t tileIndex, std::int32_t x, std::int32_t y) {
    const std::array<std::int32_t, 3> starter{tileIndex, x, y};
    return std::find(CycleStarters.begin(), CycleStarters.end(), starter) != CycleStarters.end();
}

// A 3-long block also claims its second start cell, so the block one step
// along is not reported as a loop of its own.
void CyclesFinder::Claim(std::int32_t tileIndex, glm::ivec2 size, std::int32_t x, std::int32_t y) {
    CycleStarters.push_back({tileIndex, x, y});
    if (size == CycleSize::ThreeByTwo) CycleStarters.push_back({tileIndex, x + 1, y});
    if (size == CycleSize::TwoByThree) CycleStarters.push_back({tileIndex, x, y + 1});
}

}  // namespace tessarin
