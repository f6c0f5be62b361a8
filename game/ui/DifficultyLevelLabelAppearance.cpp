/*
 * Recolours a label whenever a difficulty button raises the shared event, for as long as the label
 * is enabled. The stored choice is applied on enable, in case the event was raised before this
 * label listened.
 */
#include "game/ui/DifficultyLevelLabelAppearance.h"

#include "engine/ui/Text.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/DifficultyLevelButtonAppearance.h"

namespace tessarin {

void DifficultyLevelLabelAppearance::OnEnable() {
    _handle = DifficultyLevelButtonAppearance::AddOnButtonClicked([this](int level) { ChangeColor(level); });
    const int own = static_cast<int>(m_DifficultyLevel);
    if (own == UserPreferences::DifficultyLevel()) ChangeColor(own);
}

void DifficultyLevelLabelAppearance::OnDisable() {
    DifficultyLevelButtonAppearance::RemoveOnButtonClicked(_handle);
}

void DifficultyLevelLabelAppearance::ChangeColor(int difficultyLevel) {
    // One comparison both selects and deselects: a Hard label (2) takes the selected colour on
    // hearing 2 and the normal one on hearing 1.
    m_Label->SetColor(difficultyLevel == static_cast<int>(m_DifficultyLevel) ? m_SelectedColor
                                                                             : m_NormalColor);
}

}  // namespace tessarin
