#pragma once
// Scales a canvas with the screen: against a reference resolution, by the
// screen's width (match 0), its height (match 1) or a blend between them
// (in log space, so 0.5 sits between the two scales multiplicatively).

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tessarin {

class CanvasScaler : public Component {
public:
    glm::vec2 ReferenceResolution{1920.0f, 1080.0f};
    float MatchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of `screenSize` pixels.
    float ScaleFactorFor(glm::vec2 screenSize) const;
};

}  // namespace tessarin
