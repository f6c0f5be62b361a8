#pragma once
// Where a widget sits inside its parent's rectangle. Anchors are fractions of
// the parent's rectangle (min corner, max corner); the pivot is the fraction
// of the widget's own rectangle that AnchoredPosition places. With both anchors
// at one point SizeDelta is the size; with stretched anchors it is added to the
// anchored span. Units are canvas units (screen pixels over the canvas scale).

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace tessarin {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f, 100.0f};

    // Own rectangle relative to the pivot, as laid out now.
    Rect LocalRect() const;
    // Own rectangle in the canvas's units, origin at the canvas's bottom left.
    Rect CanvasRect() const;
    // Own rectangle when laid out in `parentArea` (what CanvasRect does with the parent's).
    Rect RectIn(const Rect& parentArea) const;
    // Own rectangle in screen pixels, origin at the bottom left of the window.
    Rect ScreenRect() const;
    // The width and height as laid out now.
    glm::vec2 Size() const { return CanvasRect().Size(); }
    // Sets the laid-out size along one axis (0 width, 1 height) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Shorthands for authoring.
    // Fixed size at a point of the parent (anchors and pivot both `anchor`).
    void Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, inset by `inset` on every side.
    void Stretch(float inset = 0.0f);

    // The canvas this widget belongs to (the nearest above it), or absent.
    Ref<Canvas> GetCanvas() const;
    // The nearest RectTransform above this one, or absent.
    RectTransform* ParentRect() const;
    // The rectangle this one is laid out in: the parent's, or the canvas's.
    Rect ParentArea() const;
};

}  // namespace tessarin
