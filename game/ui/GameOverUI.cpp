#include "game/ui/GameOverUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/ProgressManager.h"

namespace tessarin {

void GameOverUI::RequestExit() {
    SceneManager::LoadScene("Main Menu");
    Owner().SetActive(false);
}

void GameOverUI::RequestNewGame() {
    ProgressManager::Initialize(nullptr);
    Owner().SetActive(false);
}

}  // namespace tessarin
