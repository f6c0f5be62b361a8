/*
 * Holds an on/off value and mirrors it in a checkmark graphic. Setters, clicks and submits all end
 * in Set, which ignores an unchanged value.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace tessarin {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == _isOn) return;
    _isOn = on;
    ShowCheckmark();
    // Raised last, so a listener already sees the new value and checkmark.
    if (notify) OnValueChanged.Invoke(_isOn);
}

void Toggle::ShowCheckmark() const {
    if (Checkmark && Checkmark->Enabled() != _isOn) Checkmark->SetEnabled(_isOn);
}

void Toggle::Flip() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    Flip();
}

void Toggle::OnSubmit(BaseEventData*) {
    // Tested here as well as in Flip so that a widget that cannot be used does not flash.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    Flip();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheckmark();
}

void Toggle::Update() {
    Selectable::Update();
    ShowCheckmark();
}

}  // namespace tessarin
