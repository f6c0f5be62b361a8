#pragma once
// Runs the levels. Its level state and timer are static: they outlive scene
// loads and are read every frame by the timer rule, the display and the timer sounds.

#include "engine/scene/Component.h"
#include "game/gameplay/GameState.h"

namespace tessarin {

class GameManager : public Component {
public:
    static GameState CurrentGameState() { return s_currentGameState; }
    static float GameTimer() { return s_gameTimer; }
    static void SetGameTimer(float seconds) { s_gameTimer = seconds; }

private:
    friend class GameManagerTestAccess;
    static void SetCurrentGameState(GameState state) { s_currentGameState = state; }

    static inline GameState s_currentGameState = GameState::Init;
    static inline float s_gameTimer = 0.0f;
};

}  // namespace tessarin
