/*
 * Combines a graphic's colour, tint and group alpha, which scales only the alpha channel, and
 * looks up its RectTransform, throwing when there is none.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace tessarin {

Color Graphic::DrawColor(float groupAlpha) const {
    Color color = _color * _tint;
    color.a *= groupAlpha;
    return color;
}

RectTransform& Graphic::GetRectTransform() const {
    auto rect = GetComponent<RectTransform>();
    if (!rect) throw NullReferenceError(TypeName() + " on '" + Owner().Name() + "' has no RectTransform");
    return *rect;
}

}  // namespace tessarin
