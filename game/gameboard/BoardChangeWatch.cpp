/*
 * Takes a fresh snapshot of the board on each call and replaces the kept one only when they
 * differ.
 */
#include "game/gameboard/BoardChangeWatch.h"

#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

bool BoardChangeWatch::Changed() {
    auto& board = GameManager::GameBoard();
    std::vector<std::pair<const void*, bool>> tiles;
    std::vector<Matrix> patterns;
    for (const auto& tile : board.PlayerTiles()) {
        // An empty reference still takes an entry, as unmatched, so the tiles after it keep their
        // places.
        tiles.emplace_back(tile.Get(), tile && tile->IsMatched);
        if (tile) patterns.push_back(tile->NodeMatrix());
    }
    for (const auto& tile : board.GameTiles()) tiles.emplace_back(tile.Get(), tile && tile->IsMatched);
    // The kept lists start empty, so the first call reports a change unless the board has no
    // tiles.
    if (tiles == _tiles && patterns == _patterns) return false;
    _tiles = std::move(tiles);
    _patterns = std::move(patterns);
    return true;
}

}  // namespace tessarin
