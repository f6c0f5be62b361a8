/*
 * Keeps one rectangle in whichever of two placements fits the screen's shape. Update checks the
 * shape every frame, but Apply writes only when it differs from the one in _applied, so the
 * rectangle is left alone between changes.
 */
#include "game/ui/UprightPlacement.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace tessarin {

UprightPlacement::Placement UprightPlacement::Placement::Of(const RectTransform& rect) {
    return {rect.AnchorMin, rect.AnchorMax, rect.Pivot, rect.AnchoredPosition, rect.SizeDelta};
}

UprightPlacement::Placement UprightPlacement::Placement::At(glm::vec2 anchor, glm::vec2 position,
                                                            glm::vec2 size) {
    // One point serves as both anchors and the pivot, so {1, 1} pins the rectangle's own corner to
    // the same corner of its parent.
    return {anchor, anchor, anchor, position, size};
}

void UprightPlacement::Placement::ApplyTo(RectTransform& rect) const {
    rect.AnchorMin = anchorMin;
    rect.AnchorMax = anchorMax;
    rect.Pivot = pivot;
    rect.AnchoredPosition = position;
    rect.SizeDelta = sizeDelta;
}

bool UprightPlacement::ScreenIsUpright() {
    // A square screen counts as landscape.
    return Screen::Height() > Screen::Width();
}

void UprightPlacement::OnEnable() {
    Reapply();
}

void UprightPlacement::Reapply() {
    _rect = GetComponent<RectTransform>();
    // Forgetting the last shape makes Apply write even when the screen has not changed, which
    // edited placements need.
    _applied = -1;
    Apply(ScreenIsUpright());
}

void UprightPlacement::Update() {
    Apply(ScreenIsUpright());
}

void UprightPlacement::Apply(bool upright) {
    if (!_rect || _applied == static_cast<int>(upright)) return;
    (upright ? _upright : _landscape).ApplyTo(*_rect);
    _applied = static_cast<int>(upright);
}

}  // namespace tessarin
