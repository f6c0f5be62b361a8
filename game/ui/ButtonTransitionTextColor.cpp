/*
 * Sets the label's colour anew in each Update, depending on whether its own object is the selected
 * one.
 */
#include "game/ui/ButtonTransitionTextColor.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace tessarin {

void ButtonTransitionTextColor::Update() {
    const bool selected = EventSystem::CurrentSelectedGameObject() == &Owner();
    _label->SetColor(selected ? _selectedColor : _normalColor);
}

}  // namespace tessarin
