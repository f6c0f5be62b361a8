/*
 * Gives each player tile its own chance of being mirrored once at level start, with both odds read
 * from the difficulty record.
 */
#include "game/gameplay/FlipTilesRule.h"

#include "engine/core/Random.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"

namespace tessarin {

void FlipTilesRule::StartExecution() {
    const float flip = ProgressManager::FlipProbability();
    const float way = ProgressManager::FlipWayProbability();
    for (auto& tile : GameManager::GameBoard().PlayerTiles()) {
        // The axis is drawn only for tiles that pass this draw, so the two probabilities stay
        // independent.
        if (Random::Value() > flip) continue;
        const auto direction =
            Random::Value() <= way ? Tile::FlipDirection::Horizontally : Tile::FlipDirection::Vertically;
        tile->Flip(direction, false);
    }
}

}  // namespace tessarin
