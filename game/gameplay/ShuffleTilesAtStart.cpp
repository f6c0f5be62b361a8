/*
 * Permutes the player tiles' positions at level start and carries each connected hole along with
 * its tile. The order comes from sorting random keys, with fixed swaps standing in when that order
 * changes nothing. With the flip rule on, a last pass mirrors tiles that landed already solving
 * the game tile at the same x.
 */
#include "game/gameplay/ShuffleTilesAtStart.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Random.h"
#include "game/gameboard/BoardHole.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

void ShuffleTilesAtStart::StartExecution() {
    auto& playerTiles = GameManager::GameBoard().PlayerTiles();
    std::vector<glm::vec3> positions;
    positions.reserve(playerTiles.size());
    for (auto& tile : playerTiles) positions.push_back(tile->GetTransform().Position());

    // Each position gets its key once, before the sort, because the comparison must stay
    // consistent while sorting. Keys 30, 10, 20 give the order 1, 2, 0, so tile 0 takes the old
    // place of tile 1.
    std::vector<Key128> keys(positions.size());
    for (auto& key : keys) key = Random::NewKey();
    std::vector<std::size_t> order(positions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<glm::vec3> shuffled;
    shuffled.reserve(order.size());
    for (std::size_t index : order) shuffled.push_back(positions[index]);

    // The swaps reach index 4, hence the size check. Either pair of swaps moves four tiles and
    // leaves one of the first five in place.
    if (shuffled == positions && shuffled.size() >= 5) {
        if (Random::Range(0, 2) == 1) {
            std::swap(shuffled[0], shuffled[2]);
            std::swap(shuffled[1], shuffled[3]);
        } else {
            std::swap(shuffled[2], shuffled[3]);
            std::swap(shuffled[1], shuffled[4]);
        }
    }

    for (std::size_t i = 0; i < playerTiles.size(); ++i) {
        playerTiles[i]->GetTransform().SetPosition(shuffled[i]);
        // A hole left behind would no longer lie where its tile is.
        if (auto hole = playerTiles[i]->ConnectedHole) hole->GetTransform().SetPosition(shuffled[i]);
    }
    // A mirrored tile can only be put right with the flip areas; without them
    // the mirror could leave the level unwinnable, so the tile stays as it is.
    if (UserPreferences::FlipRuleEnabled()) CheckAndFlipOneOnOneMatch(shuffled);
}

// Expects playerTilePositions[j] to be the place of playerTiles[j], as the loop in StartExecution
// leaves them.
void ShuffleTilesAtStart::CheckAndFlipOneOnOneMatch(const std::vector<glm::vec3>& playerTilePositions) {
    auto& board = GameManager::GameBoard();
    auto& playerTiles = board.PlayerTiles();
    for (auto& gameTile : board.GameTiles()) {
        const float x = gameTile->GetTransform().Position().x;
        for (std::size_t j = 0; j < playerTilePositions.size() && j < playerTiles.size(); ++j) {
            // An exact float comparison: tiles pair up only when both x values are identical.
            if (playerTilePositions[j].x != x) continue;
            PlayerTile& player = *playerTiles[j];
            // Reads the player's cells afresh on each call, so the second use sees the mirrored
            // cells.
            const auto sameCells = [&] {
                return player.NodeMatrix().IsValuesMatch(gameTile->NodeMatrix().Values());
            };
            if (!(player.MatchesWith(*gameTile) && sameCells())) continue;
            player.Flip(Tile::FlipDirection::Horizontally, false);
            // A pattern symmetric along the first axis is unchanged by that mirror, so the other
            // axis is tried.
            if (sameCells()) player.Flip(Tile::FlipDirection::Vertically, false);
        }
    }
}

}  // namespace tessarin
