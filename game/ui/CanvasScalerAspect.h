#pragma once
// Scales the interface by the screen's width up to the reference's shape
// (16:9 landscape, 9:16 upright) and by its height on wider screens, so wide
// phones do not shrink the interface and it always fits the reference.

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace tessarin {

class CanvasScaler;

class CanvasScalerAspect : public Component {
public:
    static constexpr float kWidestByWidth = 16.0f / 9.0f;
    // 0 (by width) for screens up to the reference's shape, else 1 (by height).
    static float MatchFor(float screenAspect, glm::vec2 reference);

protected:
    void OnEnable() override;
    void Update() override;

private:
    Ref<CanvasScaler> _scaler;
};

}  // namespace tessarin
