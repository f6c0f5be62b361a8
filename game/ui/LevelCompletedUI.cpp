#include "game/ui/LevelCompletedUI.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

void LevelCompletedUI::OnEnable() {
    _timer = 2.0f;
    StartTask(NextLevel(), "next level");
}

void LevelCompletedUI::OnDisable() {
    for (auto& effect : _vfx)
        if (effect) effect->SetActive(false);
}

int LevelCompletedUI::ChooseEffect() const {
    const int n = static_cast<int>(_vfx.size());
    // With fewer than two effects there is no other one to draw: show what there is.
    if (n < 2) return n - 1;
    int i = Random::Range(0, n);
    while (i == _lastVfxIdx) i = Random::Range(0, n);
    return i;
}

Task LevelCompletedUI::NextLevel() {
    const int i = ChooseEffect();
    if (i >= 0) {
        _vfx[static_cast<std::size_t>(i)]->SetActive(true);
        _lastVfxIdx = i;
    }
    // Real time: the countdown runs on while a pause holds the game still.
    while (_timer > 0.0f) {
        _timer -= Time::UnscaledDeltaTime();
        co_await NextFrame{};
    }
    GameManager::Instance().InitializeGamePlay();
    Owner().SetActive(false);
}

}  // namespace tessarin
