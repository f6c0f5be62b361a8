#pragma once
// Lets tests put the game manager's static state where a case needs it.
#include "game/gameplay/GameManager.h"

namespace tessarin {
class GameManagerTestAccess {
public:
    static void SetState(GameState state) { GameManager::SetCurrentGameState(state); }
};
}  // namespace tessarin
