#pragma once
// Scales the interface by the screen's width up to 16:9 and by its height on
// wider screens, so wide phones do not shrink the interface.

#include "engine/scene/Component.h"

namespace tessarin {

class CanvasScaler;

class CanvasScalerAspect : public Component {
public:
    static constexpr float kWidestByWidth = 16.0f / 9.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    Ref<CanvasScaler> _scaler;
};

}  // namespace tessarin
