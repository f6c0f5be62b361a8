/*
 * Polls the event system on each update and lights the ring only while this object is selected and
 * its Selectable is interactable.
 */
#include "game/ui/FocusRing.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace tessarin {

void FocusRing::Update() {
    if (!_ring) return;
    const auto selectable = GetComponent<Selectable>();
    const bool selected =
        EventSystem::CurrentSelectedGameObject() == &Owner() && selectable && selectable->IsInteractable();
    if (_ring->ActiveSelf() != selected) _ring->SetActive(selected);
}

// Puts out a ring that was lit when the widget was disabled.
void FocusRing::OnDisable() {
    if (_ring) _ring->SetActive(false);
}

}  // namespace tessarin
