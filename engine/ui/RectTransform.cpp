/*
 * Resolves anchors, pivot and offsets into rectangles. CanvasRect asks ParentArea for the
 * surrounding rectangle, which asks the next RectTransform above for its CanvasRect, and so on
 * until a Canvas ends the climb. Nothing is cached, so field changes show in the next query, and
 * each query walks the hierarchy again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace tessarin {

RectTransform* RectTransform::ParentRect() const {
    for (Transform* at = GetTransform().Parent(); at; at = at->Parent())
        if (auto rect = at->Owner().GetComponent<RectTransform>()) return rect.Get();
    return nullptr;
}

Rect RectTransform::ParentArea() const {
    // Objects with neither component are passed over. The canvas is tested first, as its size ends
    // the climb.
    for (Transform* at = GetTransform().Parent(); at; at = at->Parent()) {
        if (auto canvas = at->Owner().GetComponent<Canvas>())
            return {0.0f, 0.0f, canvas->Size().x, canvas->Size().y};
        if (auto rect = at->Owner().GetComponent<RectTransform>()) return rect->CanvasRect();
    }
    // With nothing above, the area is empty at the origin, so anchors add nothing and SizeDelta
    // alone gives the size.
    return {};
}

Ref<Canvas> RectTransform::GetCanvas() const {
    return Owner().GetComponentInParent<Canvas>();
}

Rect RectTransform::CanvasRect() const {
    // A canvas's own rectangle is the whole screen in its units.
    if (auto canvas = Owner().GetComponent<Canvas>()) return {0.0f, 0.0f, canvas->Size().x, canvas->Size().y};
    return RectIn(ParentArea());
}

// In an 800 by 600 area at the origin, anchors 0 to 1, a centred pivot and SizeDelta -20 give size
// 780 by 580, the pivot at (400, 300) and the corner at (10, 10).
Rect RectTransform::RectIn(const Rect& area) const {
    const glm::vec2 anchorMin = area.Min() + area.Size() * AnchorMin;
    const glm::vec2 anchorMax = area.Min() + area.Size() * AnchorMax;
    const glm::vec2 size = anchorMax - anchorMin + SizeDelta;
    const glm::vec2 pivotAt = anchorMin + (anchorMax - anchorMin) * Pivot + AnchoredPosition;
    const glm::vec2 min = pivotAt - size * Pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::LocalRect() const {
    const Rect rect = CanvasRect();
    return {-Pivot.x * rect.width, -Pivot.y * rect.height, rect.width, rect.height};
}

Rect RectTransform::ScreenRect() const {
    const Rect rect = CanvasRect();
    const auto canvas = GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const glm::vec2 parentSize = ParentArea().Size();
    // With a parent 800 wide and anchors 0 to 1, a size of 300 stores a SizeDelta of -500.
    const float span = parentSize[axis] * (AnchorMax[axis] - AnchorMin[axis]);
    SizeDelta[axis] = size - span;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    AnchorMin = AnchorMax = Pivot = anchor;
    AnchoredPosition = position;
    SizeDelta = size;
}

void RectTransform::Stretch(float inset) {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    Pivot = {0.5f, 0.5f};
    AnchoredPosition = {0.0f, 0.0f};
    // Twice the inset, as the centred pivot splits the loss evenly between opposite sides.
    SizeDelta = {-2.0f * inset, -2.0f * inset};
}

}  // namespace tessarin
