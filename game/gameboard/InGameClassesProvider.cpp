/*
 * Finds the scene's board once, on creation, and keeps it for later callers.
 */
#include "game/gameboard/InGameClassesProvider.h"

#include "engine/scene/GameObject.h"
#include "game/gameboard/GameBoardController.h"

namespace tessarin {

void InGameClassesProvider::OnCreate() {
    _gameBoard = FindObjectOfType<GameBoardController>();
}

}  // namespace tessarin
