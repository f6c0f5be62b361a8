/*
 * Enabling resets the fade and the two-second countdown, and one coroutine then runs both, starts
 * the next level and hides the screen.
 */
#include "game/ui/LevelFailedUI.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

void LevelFailedUI::OnEnable() {
    m_timer = 2.0f;
    m_exclamationGroup->Alpha = 1.0f;
    StartTask(NextLevel(), "next level");
}

Task LevelFailedUI::NextLevel() {
    co_await WaitSeconds{0.5f};
    while (m_timer > 0.0f) {
        const float delta = Time::UnscaledDeltaTime();
        // At 1.25 per second the fade from 1 reaches 0 after 0.8 seconds; the clamp holds it there
        // for the remaining 1.2.
        m_exclamationGroup->Alpha = std::clamp(m_exclamationGroup->Alpha - 1.25f * delta, 0.0f, 1.0f);
        m_timer -= delta;
        co_await NextFrame{};
    }
    GameManager::Instance().InitializeGamePlay();
    Owner().SetActive(false);
}

}  // namespace tessarin
