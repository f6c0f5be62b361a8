#pragma once
// Fades an image from one colour to another each time it is shown, along an
// authored response curve, in real time (it runs while the game is paused).

#include <limits>

#include "engine/core/Color.h"
#include "engine/core/Curve.h"
#include "engine/scene/Component.h"

namespace tessarin {

class UIImage;

class ImageFadeOnEnable : public Component {
public:
    // Authored.
    Color _startColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color _endColor{0.0f, 0.0f, 0.0f, 1.0f};
    // Blend factor over progress 0..1; clamped to 0..1 when applied.
    AnimationCurve _response;
    float _duration = 1.0f;

    float Timer() const { return _timer; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

private:
    float _timer = std::numeric_limits<float>::infinity();
    Ref<UIImage> _image;
};

}  // namespace tessarin
