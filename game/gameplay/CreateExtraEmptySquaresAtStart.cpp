/*
 * Opens extra holes in a random choice of player tiles, all within StartExecution. It writes
 * straight into each tile's own pattern, where 0 is closed and 1 a hole, and then calls Generate
 * on that tile, so the board must already have its player tiles.
 */
#include "game/gameplay/CreateExtraEmptySquaresAtStart.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/IEnumerableExtensions.h"

namespace tessarin {
namespace {

int ClosedCells(const Matrix& matrix) {
    return static_cast<int>(std::count(matrix.Values().begin(), matrix.Values().end(), 0));
}

bool TouchesAHole(const Matrix& matrix, int x, int y) {
    for (const std::int32_t neighbour : matrix.NeighboursOf(x, y))
        if (neighbour != 0) return true;
    return false;
}

}  // namespace

void CreateExtraEmptySquaresAtStart::StartExecution() {
    auto& playerTiles = GameManager::GameBoard().PlayerTiles();
    const int count = static_cast<int>(playerTiles.size());
    // Both ends included: [TilesWithExtraHoles, count].
    const int tilesToChange = Random::Range(ProgressManager::TilesWithExtraHoles(), count + 1);
    const auto shuffled = IEnumerableExtensions::Randomize(playerTiles);
    // The clamp keeps the loop inside `shuffled` when the difficulty's curve gives more tiles than
    // the board has.
    const std::size_t chosenCount = static_cast<std::size_t>(std::clamp(tilesToChange, 0, count));

    bool fullTile = std::any_of(playerTiles.begin(), playerTiles.end(), [](const Ref<PlayerTile>& tile) {
        return ClosedCells(tile->NodeMatrix()) == 0;
    });
    const float probability = ProgressManager::ExtraEmptyProbability();

    for (std::size_t c = 0; c < chosenCount; ++c) {
        PlayerTile& tile = *shuffled[c];
        Matrix& matrix = tile.NodeMatrix();
        int m = ClosedCells(matrix);
        // With 4 closed cells and a full tile present, m is 3, so at least one cell stays closed.
        if (fullTile) --m;  // keep at least one closed cell somewhere on the board
        if (m <= 0) continue;

        // One hole, then another for each draw that succeeds: at probability 0.1, a second comes
        // one time in ten and a third one in a hundred. The bound m ends the loop even at
        // probability 1.
        int k = 1;
        for (;;) {
            const float v = Random::Value();
            if (k < m && v < probability)
                ++k;
            else
                break;
        }

        // Collected before any cell is opened, so a cell that touches only a new hole does not
        // qualify. With fewer candidates than k, fewer are opened.
        std::vector<glm::ivec2> candidates;
        for (const auto& cell : matrix.IndicesOf(0))
            if (TouchesAHole(matrix, cell.x, cell.y)) candidates.push_back(cell);
        const auto picked = IEnumerableExtensions::Randomize(candidates);
        for (std::size_t i = 0; i < picked.size() && i < static_cast<std::size_t>(k); ++i)
            matrix(picked[i].x, picked[i].y) = 1;

        fullTile = ClosedCells(matrix) == 0;
        tile.Generate();
    }
}

}  // namespace tessarin
