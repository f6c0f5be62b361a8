#include "game/gameplay/SceneController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tessarin {

SceneController& SceneController::Instance() {
    return *s_instance;
}

void SceneController::OnCreate() {
    if (!s_instance) {
        s_instance = this;
        ContainerActiveState(LoadingContainerName, true);
        DontDestroyOnLoad(Owner());
        return;  // the game scene loads from Start
    }
    // Back from a game: the surviving menu shows at once, without the splash.
    s_instance->ContainerActiveState(MainMenuContainerName, true);
    Destroy(Owner());
    SceneManager::LoadSceneAdditiveAsync("InGame");
}

void SceneController::Start() {
    // The first start builds the game scene under the splash the frame after
    // the first, so the first frame waits only for the splash.
    if (s_instance == this) SceneManager::LoadSceneAdditiveAsync("InGame");
}

void SceneController::ContainerActiveState(const std::string& containerName, bool state) {
    if (containerName == MainMenuContainerName) {
        m_MainMenuContainer->SetActive(state);
        if (state) m_LoadingContainer->SetActive(false);
    } else if (containerName == LoadingContainerName) {
        m_LoadingContainer->SetActive(state);
    }
}

}  // namespace tessarin
