#pragma once
// Switches the start-up scene's two containers (the splash and the menu) and
// loads the game scene under them. The first controller survives scene loads
// with its containers; a later one hands over to it and goes away.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;

class SceneController : public Component {
public:
    static constexpr const char* LoadingContainerName = "Loading";
    static constexpr const char* MainMenuContainerName = "Main Menu";

    // Throws NullReferenceError when no controller is alive.
    static SceneController& Instance();
    static bool HasInstance() { return s_instance != nullptr; }

    // Authored.
    Ref<GameObject> m_LoadingContainer;
    Ref<GameObject> m_MainMenuContainer;

    // "Main Menu" shown also hides the splash; any other name does nothing.
    void ContainerActiveState(const std::string& containerName, bool state);
    void ShowContainer(const std::string& containerName) { ContainerActiveState(containerName, true); }
    void HideContainer(const std::string& containerName) { ContainerActiveState(containerName, false); }

protected:
    void OnCreate() override;
    void Start() override;

private:
    static inline Ref<SceneController> s_instance;
};

}  // namespace tessarin
