/*
 * Derives a widget's state afresh whenever it is asked for, from its own flags and the event
 * system, and fades the target graphic's tint towards that state's colour in Update. Enabling adds
 * the widget to a shared list and disabling removes it; keyboard navigation searches that list for
 * neighbours. Fades and the keyboard flash run on unscaled time, so they do not follow the game's
 * time scale.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace tessarin {
namespace {

std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> selectables;
    return selectables;
}

glm::vec2 ScreenCenter(const Selectable& selectable) {
    const auto rect = selectable.GetComponent<RectTransform>();
    return rect ? rect->ScreenRect().Center() : glm::vec2(0.0f);
}

glm::vec2 DirectionVector(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Left:
            return {-1.0f, 0.0f};
        case MoveDirection::Right:
            return {1.0f, 0.0f};
        case MoveDirection::Up:
            return {0.0f, 1.0f};
        case MoveDirection::Down:
            return {0.0f, -1.0f};
    }
    return {0.0f, 0.0f};
}

}  // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

bool Selectable::IsInteractable() const {
    return Interactable && CanvasGroup::AllowsInteraction(Owner());
}

// The order of the tests is the priority: disabled hides everything else, and a press shows over
// selection, which shows over hovering.
SelectionState Selectable::CurrentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed || Time::UnscaledTime() < _flashUntil) return SelectionState::Pressed;
    if (EventSystem::CurrentSelectedGameObject() == &Owner()) return SelectionState::Selected;
    if (EventSystem::Hovered() == this) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

bool Selectable::TakesClicks() const {
    // Group alpha counts here but not in IsInteractable, so a fully faded widget can be
    // interactable and still take no clicks.
    return IsActiveAndEnabled() && IsInteractable() && CanvasGroup::GroupAlpha(Owner()) > 0.0f;
}

void Selectable::Select() {
    EventSystem::SetSelectedGameObject(&Owner());
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
    const glm::vec2 from = ScreenCenter(*this);
    const glm::vec2 towards = DirectionVector(direction);
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    for (Selectable* other : Registry()) {
        if (other == this || other->Navigation == NavigationMode::None || !other->IsInteractable() ||
            !EventSystem::InNavigationScope(*other))
            continue;
        const glm::vec2 offset = ScreenCenter(*other) - from;
        const float along = glm::dot(offset, towards);
        // Skips what lies behind or exactly sideways, and also a widget at the same centre, which
        // would make the division below zero by zero.
        if (along <= 0.0f) continue;
        // Prefer what lies straight ahead and close: the projection over the squared distance.
        const float score = along / glm::dot(offset, offset);
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    if (Navigation != NavigationMode::None) Select();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking whether the widget is interactable, so one disabled during a press
    // does not stay pressed.
    _pressed = false;
}
void Selectable::OnSelect(BaseEventData*) {}
void Selectable::OnDeselect(BaseEventData*) {}

void Selectable::FlashPressed() {
    // At least 0.1 seconds, so the flash lasts even when the fade duration is zero.
    _flashUntil = Time::UnscaledTime() + std::max(Colors.FadeDuration, 0.1f);
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    if (!TargetGraphic) TargetGraphic = GetComponent<Graphic>();
    ApplyTransition(true);
    // Colours are often set right after the widget is made: show the first state without a fade.
    _snapNext = true;
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // Otherwise a widget hidden during a press would still look pressed when enabled again.
    _pressed = false;
    if (EventSystem::CurrentSelectedGameObject() == &Owner()) EventSystem::SetSelectedGameObject(nullptr);
}

void Selectable::Update() {
    ApplyTransition(_snapNext);
    _snapNext = false;
}

Color Selectable::StateColor(SelectionState state) const {
    Color color = Colors.NormalColor;
    switch (state) {
        case SelectionState::Normal:
            color = Colors.NormalColor;
            break;
        case SelectionState::Highlighted:
            color = Colors.HighlightedColor;
            break;
        case SelectionState::Pressed:
            color = Colors.PressedColor;
            break;
        case SelectionState::Selected:
            color = Colors.SelectedColor;
            break;
        case SelectionState::Disabled:
            color = Colors.DisabledColor;
            break;
    }
    return color * Colors.ColorMultiplier;
}

void Selectable::ApplyTransition(bool instant) {
    const Color target = StateColor(CurrentSelectionState());
    if (target != _toTint || instant) {
        // A new fade starts from the tint on show, so a state change in the middle of a fade
        // causes no jump. An instant change sets both ends to the target, which makes the blend
        // below give the target whatever t is.
        _fromTint = instant ? target : (TargetGraphic ? TargetGraphic->Tint() : _toTint);
        _toTint = target;
        _fadeElapsed = 0.0f;
    }
    _fadeElapsed += instant ? 0.0f : Time::UnscaledDeltaTime();
    // With a duration of 0.2 and 0.05 elapsed, t is 0.25; a duration of zero goes straight to the
    // target.
    const float t = Colors.FadeDuration > 0.0f ? std::min(1.0f, _fadeElapsed / Colors.FadeDuration) : 1.0f;
    if (TargetGraphic) TargetGraphic->SetTint(t >= 1.0f ? _toTint : _fromTint + (_toTint - _fromTint) * t);
}

}  // namespace tessarin
