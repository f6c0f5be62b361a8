#include "game/patterns/BackTrackingRandomGeneration.h"

#include <array>
#include <bit>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"

namespace tessarin {
namespace {

// Straight into a plain source: inlined, and nobody can look at the working
// state between two draws.
struct PlainDraws {
    static constexpr bool kWatched = false;
    RandomSource& source;
    int Range(int a, int b) { return source.PlainRange(a, b); }
};

// Through the virtual calls of a derived source, which may look at the working
// state at every draw.
struct VirtualDraws {
    static constexpr bool kWatched = true;
    RandomSource& source;
    int Range(int a, int b) { return source.Range(a, b); }
};

// Occupancy is kept as a bitboard of the grid with a border of taken cells
// round it, rows 8 bits apart: cell (x, y) is bit (y + 1) * 8 + x + 1. A
// neighbour test is then a shift, with no bounds checks.
constexpr std::int32_t kRowBits = 8;

constexpr std::uint64_t Bit(std::int32_t padded) {
    return std::uint64_t{1} << padded;
}

constexpr std::int32_t Padded(std::int32_t column, std::int32_t row) {
    return (row + 1) * kRowBits + column + 1;
}

constexpr std::uint64_t GridBits(std::int32_t n) {
    std::uint64_t bits = 0;
    for (std::int32_t row = 0; row < n; ++row)
        for (std::int32_t column = 0; column < n; ++column) bits |= Bit(Padded(column, row));
    return bits;
}

// Directions are slots 0..3 in candidate order, Up, Right, Down, Left (the
// Direction values less one); the four neighbours of padded cell p as a mask
// of those slots.
constexpr std::uint32_t NeighbourMask(std::uint64_t bits, std::int32_t p) {
    const std::uint64_t around = bits >> (p - kRowBits);  // Up is bit 0, Left 7, Right 9, Down 16
    return static_cast<std::uint32_t>((around & 1) | ((around >> 8) & 2) | ((around >> 14) & 4) |
                                      ((around >> 4) & 8));
}

// For each mask of free neighbours: how many there are, and the k-th of them.
struct Candidates {
    std::array<std::uint8_t, 16> count{};
    std::array<std::array<std::uint8_t, 4>, 16> nth{};
};

constexpr Candidates MakeCandidates() {
    Candidates table;
    for (std::uint32_t mask = 0; mask < 16; ++mask)
        for (std::uint8_t slot = 0; slot < 4; ++slot)
            if (mask & (1u << slot)) table.nth[mask][table.count[mask]++] = slot;
    return table;
}

constexpr Candidates kCandidates = MakeCandidates();

// Steps in the padded bitboard, by slot.
constexpr std::array<std::int32_t, 4> kPaddedSteps{-kRowBits, 1, kRowBits, -1};

// A chain is the set of its cells, as bits of the bitboard.
using Chain = std::uint64_t;

}  // namespace

template <typename Draws, std::int32_t N>
class BackTrackingRandomGeneration::Run {
public:
    explicit Run(Draws draws)
        : _draws(draws),
          _nodes(NodeMatrix.Values().data()),
          _links(LinksMatrix.Values().data()),
          _taken(~GridBits(N)),
          _chance(NodeGenerationP),
          _minChain(_minChainAmount),
          _maxChain(_maxChainAmount),
          _maxNodes(_maxNodesAmount) {}

    void Generate() {
        PickScanOrigin();
        Scan();
        GrowFallbackChains();
        Publish();
        _createdChainNumber = _chainNumber;
        _minChainAmount = _minChain;
        _columnIndexOrigin = _column;
        _rowIndexOrigin = _row;
    }

private:
    int Draw(int a, int b) {
        if constexpr (Draws::kWatched) Publish();
        return _draws.Range(a, b);
    }
    void Publish() const { CreatedNodes = _createdNodes; }

    void PickScanOrigin() {
        _column = Draw(0, N);
        _row = Draw(0, N);
    }

    // Height passes of up to Width visits each, wrapping round the grid from the
    // origin; a pass ends early when a chain broke the budget.
    void Scan() {
        for (std::int32_t pass = 0; pass < N; ++pass) {
            for (std::int32_t visit = 0; visit < N; ++visit) {
                if (VisitScanCell()) break;
                _column = _column + 1 == N ? 0 : _column + 1;
            }
            _row = _row + 1 == N ? 0 : _row + 1;
        }
    }

    // Returns true when the chain grown here broke the budget, which ends the pass.
    bool VisitScanCell() {
        if (_nodes[_column + _row * N] != 0) return false;
        if (_chance < static_cast<float>(Draw(1, 101))) return false;
        const std::int32_t length = Draw(_minChain, _maxChain + 1);
        // On small grids the second draw of length 1 raises the minimum to 2: that
        // very attempt is too short and is undone, and later lengths start at 2.
        if (N <= 3 && length == 1 && _singleNodeDraws <= 1) {
            if (_singleNodeDraws == 1) ++_minChain;
            ++_singleNodeDraws;
        }
        GenerateConsecutiveNodes(length, _column, _row);
        if (_createdNodes <= _maxNodes) return false;
        // CreatedNodes never goes down, so every chain after this point is undone
        // too. The chain bearing the last completed number is the last completed
        // one, unless an earlier break took it already.
        DeleteChain(_completed);
        return true;
    }

    // Only reached with an empty grid, where a walk always reaches the minimum.
    void GrowFallbackChains() {
        while (_chainNumber == 0) {
            PickScanOrigin();
            const std::int32_t length = Draw(_minChain, _maxChain + 1);
            GenerateConsecutiveNodes(length, _column, _row);
        }
    }

    void GenerateConsecutiveNodes(std::int32_t amountOfConsecutiveNodesToGenerate, std::int32_t columnIndex,
                                  std::int32_t rowIndex) {
        const std::int32_t chain = _chainNumber + 1;
        _growing = 0;
        std::int32_t node = columnIndex + rowIndex * N;
        std::int32_t padded = Padded(columnIndex, rowIndex);
        GenerateNode(node, padded, chain);
        std::int32_t placed = 1;
        while (placed < amountOfConsecutiveNodesToGenerate) {
            // A random free edge neighbour; the walk ends when it is walled in.
            const std::uint32_t free = NeighbourMask(~_taken, padded);
            if (free == 0) break;
            const std::uint8_t slot = kCandidates.nth[free][Draw(0, kCandidates.count[free])];
            node += kNodeSteps[slot];
            padded += kPaddedSteps[slot];
            GenerateNode(node, padded, chain);
            LinkAdjacentNodesOfTheSameChain(node, padded, slot, chain);
            ++placed;
        }
        if (placed < _minChain) {
            DeleteChain(_growing);
        } else {
            _chainNumber = chain;
            _completed = _growing;
        }
    }

    void GenerateNode(std::int32_t node, std::int32_t padded, std::int32_t chain) {
        _nodes[node] = chain;
        ++_createdNodes;
        _taken |= Bit(padded);
        _growing |= Bit(padded);
    }

    std::int32_t NodeOf(std::int32_t padded) const {
        return (padded / kRowBits - 1) * N + padded % kRowBits - 1;
    }

    // Links the new cell to every neighbour of its own chain. The walk never
    // enters a taken cell, so none of them is linked to it yet.
    void LinkAdjacentNodesOfTheSameChain(std::int32_t node, std::int32_t padded, std::uint8_t cameFrom,
                                         std::int32_t chain) {
        const std::uint8_t back = cameFrom ^ 2;  // Up and Down, Right and Left are slots 2 apart
        Link(node, node + kNodeSteps[back], chain);
        // Any other neighbour of the chain means the walk doubled back beside itself.
        for (std::uint32_t others = NeighbourMask(_growing, padded) & ~(1u << back); others != 0;
             others &= others - 1)
            Link(node, node + kNodeSteps[static_cast<std::size_t>(std::countr_zero(others))], chain);
    }

    void Link(std::int32_t node, std::int32_t other, std::int32_t chain) {
        _links[node + other * kLinkWidth] = chain;
        _links[other + node * kLinkWidth] = chain;
    }

    // Same effect as TessarinUtilities::DeleteChain on the working matrices,
    // whose links only ever join edge neighbours of one chain: the links to
    // clear are those of the chain's pairs of side-by-side and stacked cells.
    // The border keeps a pair from wrapping round a row.
    void DeleteChain(Chain& chain) {
        for (Chain pairs = chain & (chain >> 1); pairs != 0; pairs &= pairs - 1) {
            const std::int32_t node = NodeOf(std::countr_zero(pairs));
            Link(node, node + 1, 0);
        }
        for (Chain pairs = chain & (chain >> kRowBits); pairs != 0; pairs &= pairs - 1) {
            const std::int32_t node = NodeOf(std::countr_zero(pairs));
            Link(node, node + N, 0);
        }
        for (Chain cells = chain; cells != 0; cells &= cells - 1) _nodes[NodeOf(std::countr_zero(cells))] = 0;
        _taken &= ~chain;
        chain = 0;
    }

    static constexpr std::int32_t kLinkWidth = N * N;
    // Steps in the node matrix, by slot.
    static constexpr std::array<std::int32_t, 4> kNodeSteps{-N, 1, N, -1};

    Draws _draws;
    std::int32_t* const _nodes;
    std::int32_t* const _links;
    std::uint64_t _taken;
    const float _chance;
    std::int32_t _minChain;
    const std::int32_t _maxChain;
    const std::int32_t _maxNodes;
    std::int32_t _createdNodes = 0;
    std::int32_t _chainNumber = 0;
    std::int32_t _singleNodeDraws = 0;
    std::int32_t _column = 0;
    std::int32_t _row = 0;
    Chain _growing = 0;
    Chain _completed = 0;
};

std::pair<Matrix, Matrix> BackTrackingRandomGeneration::GenerateMatrices(std::int32_t levelSelected) {
    _createdChainNumber = 0;
    // Refuse an unsupported size before sizing the matrices: the link matrix
    // grows with n^4, so a wild n must not get as far as allocating it.
    SetMinMax(levelSelected);
    SetMatricesSizes(levelSelected);
    SetProbabilities(levelSelected);
    // One copy of the generation for each size, with the strides known.
    const auto generate = [levelSelected]<typename Draws>(Draws draws) {
        switch (levelSelected) {
            case 2:
                return Run<Draws, 2>(draws).Generate();
            case 3:
                return Run<Draws, 3>(draws).Generate();
            case 4:
                return Run<Draws, 4>(draws).Generate();
            default:  // 5: SetMinMax refused every other size
                return Run<Draws, 5>(draws).Generate();
        }
    };
    if (RandomSource* plain = Random::PlainSource())
        generate(PlainDraws{*plain});
    else
        generate(VirtualDraws{Random::Source()});
    // The working matrices go to the caller; the next call builds new ones.
    return {std::move(NodeMatrix), std::move(LinksMatrix)};
}

void BackTrackingRandomGeneration::SetProbabilities(std::int32_t levelSelected) {
    NodeGenerationP = levelSelected <= 3 ? 10.0f * static_cast<float>(levelSelected - 1) + 35.0f
                                         : 15.0f * static_cast<float>(levelSelected - 1);
}

void BackTrackingRandomGeneration::SetMinMax(std::int32_t levelSelected) {
    struct Limits {
        std::int32_t minChain, maxChain, maxNodes;
    };
    static constexpr std::array<Limits, 4> kLimits{{{1, 2, 3}, {1, 4, 6}, {3, 5, 13}, {3, 7, 20}}};
    if (levelSelected < 2 || levelSelected > 5)
        throw NotImplementedError("No pattern generation for a " + std::to_string(levelSelected) + " x " +
                                  std::to_string(levelSelected) + " grid");
    const Limits& limits = kLimits[static_cast<std::size_t>(levelSelected - 2)];
    _minChainAmount = limits.minChain;
    _maxChainAmount = limits.maxChain;
    _maxNodesAmount = limits.maxNodes;
}

}  // namespace tessarin
