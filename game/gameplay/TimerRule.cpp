/*
 * Counts the static game timer down once per frame and reports time up when it reaches zero.
 */
#include "game/gameplay/TimerRule.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/ProgressManager.h"

namespace tessarin {

Task TimerRule::CoRoutine() {
    GameManager::SetGameTimer(ProgressManager::TimeLimit());  // runs inside InitializeGamePlay
    co_await WaitSeconds{0.75f};                              // game time: a pause lengthens it
    while (GameManager::GameTimer() > 0.0f) {
        co_await NextFrame{};
        // In other states the loop idles with the timer untouched, so the time left at a win stays
        // readable until the next build stops this task.
        if (GameManager::CurrentGameState() == GameState::InProgress)
            GameManager::SetGameTimer(std::max(0.0f, GameManager::GameTimer() - Time::DeltaTime()));
    }
    GameManager::CallGameOver();
}

}  // namespace tessarin
