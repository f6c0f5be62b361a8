#pragma once
// The menu: four difficulty buttons that each start a new game, and the way
// out (Escape on the bare menu, through its panel). Its listeners exist only
// while it is shown.
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Button;
class DifficultyLevel;
class SoundEffectTrigger;

class MainMenuUI : public Component {
public:
    // Authored.
    Ref<Button> _easiestButton;
    Ref<Button> _easyButton;
    Ref<Button> _hardButton;
    Ref<Button> _hardestButton;
    std::shared_ptr<const DifficultyLevel> _easiestDifficultyLevel;
    std::shared_ptr<const DifficultyLevel> _easyDifficultyLevel;
    std::shared_ptr<const DifficultyLevel> _hardDifficultyLevel;
    std::shared_ptr<const DifficultyLevel> _hardestDifficultyLevel;
    Ref<Button> _exitButton;
    Ref<SoundEffectTrigger> _mainMenuSfx;

    void OnEasiestSelected() { Select(0, _easiestDifficultyLevel); }
    void OnEasySelected() { Select(1, _easyDifficultyLevel); }
    void OnHardSelected() { Select(2, _hardDifficultyLevel); }
    void OnHardestSelected() { Select(3, _hardestDifficultyLevel); }
    void OnExitButton();
    // Selects the button of the stored difficulty; nothing for an unknown one.
    void ToggleButtonSelectionState();
    // Loads the game scene alone, once however often it is started.
    Task LoadLevelCoroutine();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Select(int index, const std::shared_ptr<const DifficultyLevel>& record);
    bool _isLoadingGame = false;
    ListenerHandle _handles[5] = {0, 0, 0, 0, 0};
};

}  // namespace tessarin
