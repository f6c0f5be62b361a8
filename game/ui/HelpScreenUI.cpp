/*
 * Hooks the play button once, on creation; a click loads the menu scene and hides this screen.
 */
#include "game/ui/HelpScreenUI.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace tessarin {

void HelpScreenUI::OnCreate() {
    _playButton->OnClick.Add([this] {
        SceneManager::LoadScene("Main Menu");
        Owner().SetActive(false);
    });
}

}  // namespace tessarin
