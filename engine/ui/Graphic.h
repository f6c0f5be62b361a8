#pragma once
// Something the interface draws on its object's RectTransform: an image or a
// text label. Its colour is multiplied by a tint (a selectable's transition
// colour) and by the alpha of the fade groups above it.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace tessarin {

class RectTransform;
class UIMesh;

// What a graphic needs to emit its quads.
struct UIDrawContext {
    Rect screenRect;           // its rectangle in pixels
    float scaleFactor = 1.0f;  // pixels per canvas unit
    float alpha = 1.0f;        // product of the fade groups above it
};

class Graphic : public Component {
public:
    // Whether the pointer can hit this graphic (and the widget it belongs to).
    bool RaycastTarget = true;

    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    Color Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    // Colour times tint, with the group alpha applied.
    Color DrawColor(float groupAlpha) const;

    // The RectTransform of its object; a graphic without one is a null-reference failure.
    RectTransform& GetRectTransform() const;

    virtual void Populate(UIMesh& mesh, const UIDrawContext& context) = 0;

private:
    Color _color{1.0f};
    Color _tint{1.0f};
};

}  // namespace tessarin
