/*
 * Draws a turn count for each player tile on its own and applies it as single clockwise steps, so
 * neighbouring tiles can start in different orientations.
 */
#include "game/gameplay/RotateTilesRule.h"

#include "engine/core/Random.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

void RotateTilesRule::StartExecution() {
    for (auto& tile : GameManager::GameBoard().PlayerTiles()) {
        const int turns = Random::Range(0, 4);
        for (int i = 0; i < turns; ++i) tile->Rotate(Tile::RotationDirection::Clockwise, false);
    }
}

}  // namespace tessarin
