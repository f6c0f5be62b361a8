/*
 * Runs the click listeners for pointer clicks and submits, but only while the button is active,
 * enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace tessarin {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnSubmit(BaseEventData*) {
    // Checked before Press does so, so that an unusable button does not flash.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    FlashPressed();
    Press();
}

}  // namespace tessarin
