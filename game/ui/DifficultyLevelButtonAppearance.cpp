/*
 * Keeps one difficulty button looking selected by way of an event shared by all instances. A
 * click, or being enabled as the stored choice, runs ChangeColor, which raises the event so that
 * the listening buttons reset, then paints its own button.
 */
#include "game/ui/DifficultyLevelButtonAppearance.h"

#include "engine/ui/Button.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

void DifficultyLevelButtonAppearance::OnEnable() {
    _resetHandle = s_onButtonClicked.Add([this](int level) { ResetColor(level); });
    _clickHandle = m_Button->OnClick.Add([this] { ChangeColor(); });
    if (static_cast<int>(m_DifficultyLevel) == UserPreferences::DifficultyLevel()) ChangeColor();
}

void DifficultyLevelButtonAppearance::OnDisable() {
    s_onButtonClicked.Remove(_resetHandle);
    // The button is checked here because it may already be gone when this component is disabled.
    if (m_Button) m_Button->OnClick.Remove(_clickHandle);
}

void DifficultyLevelButtonAppearance::ChangeColor() {
    // Must come before the painting below: this instance listens too, and its own ResetColor would
    // otherwise wipe out the selected colours.
    s_onButtonClicked.Invoke(static_cast<int>(m_DifficultyLevel));
    ColorBlock colors = m_Button->Colors;
    colors.NormalColor = m_SelectedColor;
    colors.HighlightedColor = m_SelectedColor;
    // The keyboard's place is the ring: the chosen difficulty keeps its colour under it.
    colors.SelectedColor = m_SelectedColor;
    m_Button->Colors = colors;
}

// The index is ignored, since the pressed button repaints itself after the event.
void DifficultyLevelButtonAppearance::ResetColor(int) {
    ColorBlock colors = m_Button->Colors;
    colors.NormalColor = m_NormalColor;
    colors.HighlightedColor = m_HighlightedColor;
    colors.SelectedColor = m_HighlightedColor;
    m_Button->Colors = colors;
}

}  // namespace tessarin
