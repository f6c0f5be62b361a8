/*
 * Finds the toggle through its parents and the text on its own object once, then copies one of the
 * toggle's two colours to the text every frame.
 */
#include "game/ui/ToggleLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace tessarin {

void ToggleLabel::OnCreate() {
    _toggle = Owner().GetComponentInParent<Toggle>();
    _label = GetComponent<Text>();
}

void ToggleLabel::Update() {
    _label->SetColor(_toggle->IsInteractable() ? _toggle->Colors.NormalColor : _toggle->Colors.DisabledColor);
}

}  // namespace tessarin
