/*
 * Recomputes the scaler's match from the screen's shape on each update, so a resized or turned
 * screen needs no event.
 */
#include "game/ui/CanvasScalerAspect.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Screen.h"

namespace tessarin {

void CanvasScalerAspect::OnEnable() {
    _scaler = GetComponent<CanvasScaler>();
}

void CanvasScalerAspect::Update() {
    const float aspect = static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    _scaler->MatchWidthOrHeight = MatchFor(aspect, _scaler->ReferenceResolution);
}

float CanvasScalerAspect::MatchFor(float screenAspect, glm::vec2 reference) {
    // A 1920 x 1080 reference puts the limit near 1.78: 4:3 (1.33) gives 0, 20:9 (2.22) gives 1.
    return screenAspect <= reference.x / reference.y ? 0.0f : 1.0f;
}

}  // namespace tessarin
