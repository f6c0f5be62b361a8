#pragma once
// Paints a difficulty button in the selected colours when it was pressed last
// (or holds the stored choice); every other difficulty button returns to its
// normal colours through the shared event.
#include <functional>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Button;

class DifficultyLevelButtonAppearance : public Component {
public:
    enum class DifficultyLevel { Easiest = 0, Easy = 1, Hard = 2, Hardest = 3 };

    // Raised with the difficulty index of the pressed button; shared by every instance.
    static ListenerHandle AddOnButtonClicked(std::function<void(int)> listener) {
        return s_onButtonClicked.Add(std::move(listener));
    }
    static void RemoveOnButtonClicked(ListenerHandle handle) { s_onButtonClicked.Remove(handle); }

    // Authored.
    Color m_NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_SelectedColor{1.0f, 0.8f, 0.3f, 1.0f};
    Color m_HighlightedColor{0.95f, 0.95f, 0.95f, 1.0f};
    Ref<Button> m_Button;
    DifficultyLevel m_DifficultyLevel = DifficultyLevel::Easiest;

    void ChangeColor();
    void ResetColor(int difficultyLevel);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Event<int> s_onButtonClicked;
    ListenerHandle _resetHandle = 0;
    ListenerHandle _clickHandle = 0;
};

}  // namespace tessarin
