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
    } else {
        // Back from a game: the surviving menu shows at once, without the splash.
        s_instance->ContainerActiveState(MainMenuContainerName, true);
        Destroy(Owner());
    }
    SceneManager::LoadSceneAdditiveAsync("InGame");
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
