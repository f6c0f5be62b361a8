/*
 * Turns a press on a difficulty button into a stored preference, a new game and a hidden menu.
 * Enabling adds the click listeners and keeps their handles, and disabling takes the same ones
 * away, so showing the menu again does not stack them up. The four difficulty handlers meet in
 * Select, whose index is the number ToggleButtonSelectionState later reads back to choose a
 * button.
 */
#include "game/ui/MainMenuUI.h"

#include "engine/core/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundEffectTrigger.h"
#include "game/gameplay/ProgressManager.h"
#include "game/gameplay/SceneController.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

void MainMenuUI::OnEnable() {
    _mainMenuSfx->Play();
    _handles[0] = _easiestButton->OnClick.Add([this] { OnEasiestSelected(); });
    _handles[1] = _easyButton->OnClick.Add([this] { OnEasySelected(); });
    _handles[2] = _hardButton->OnClick.Add([this] { OnHardSelected(); });
    _handles[3] = _hardestButton->OnClick.Add([this] { OnHardestSelected(); });
    _handles[4] = _exitButton->OnClick.Add([this] { OnExitButton(); });
    _exitButton->Owner().SetActive(false);
    // The keys start on the difficulty played last.
    ToggleButtonSelectionState();
}

void MainMenuUI::OnDisable() {
    // The order must match the one in OnEnable, since a handle is given back to the button at its
    // own index.
    const Ref<Button> buttons[5] = {_easiestButton, _easyButton, _hardButton, _hardestButton, _exitButton};
    for (int i = 0; i < 5; ++i)
        if (buttons[i]) buttons[i]->OnClick.Remove(_handles[i]);
}

void MainMenuUI::OnExitButton() {
    Application::Quit();
}

void MainMenuUI::Select(int index, const std::shared_ptr<const DifficultyLevel>& record) {
    // Stored first, so the choice is kept even when the start below fails.
    UserPreferences::SetDifficultyLevel(index);
    // Fails while the game scene is still loading: the menu then stays for another try.
    ProgressManager::Initialize(record);
    SceneController::Instance().HideContainer(SceneController::MainMenuContainerName);
}

void MainMenuUI::ToggleButtonSelectionState() {
    Button* buttons[4] = {_easiestButton.Get(), _easyButton.Get(), _hardButton.Get(), _hardestButton.Get()};
    const int stored = UserPreferences::DifficultyLevel();
    // A stored value outside 0 to 3 would index past the array.
    if (stored < 0 || stored > 3 || !buttons[stored]) return;
    EventSystem::SetSelectedGameObject(&buttons[stored]->Owner());
    buttons[stored]->OnSelect(nullptr);
}

Task MainMenuUI::LoadLevelCoroutine() {
    // The flag is not reset after loading, so a second start ends here, even during the 0.1 second
    // wait.
    if (_isLoadingGame) co_return;
    _isLoadingGame = true;
    co_await WaitSeconds{0.1f};
    SceneManager::LoadScene("InGame");
}

}  // namespace tessarin
