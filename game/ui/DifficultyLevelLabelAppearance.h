#pragma once
// Colours a difficulty label: selected for the difficulty pressed last (or
// stored), normal for every other.
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace tessarin {

class Text;

class DifficultyLevelLabelAppearance : public Component {
public:
    enum class DifficultyLevel { Easiest = 0, Easy = 1, Hard = 2, Hardest = 3 };

    // Authored.
    Color m_NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_SelectedColor{0.2f, 0.15f, 0.1f, 1.0f};
    DifficultyLevel m_DifficultyLevel = DifficultyLevel::Easiest;
    Ref<Text> m_Label;

    void ChangeColor(int difficultyLevel);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerHandle _handle = 0;
};

}  // namespace tessarin
