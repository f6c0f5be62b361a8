#include "game/ui/ImageFadeOnEnable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIImage.h"

namespace tessarin {

void ImageFadeOnEnable::OnCreate() {
    _image = GetComponent<UIImage>();
}

void ImageFadeOnEnable::OnEnable() {
    _image->SetColor(_startColor);
    _timer = 0.0f;
}

void ImageFadeOnEnable::Update() {
    // A zero or negative duration is an instant fade, not a division by zero.
    const float progress = _duration > 0.0f ? _timer / _duration : 1.0f;
    const float f = std::clamp(_response.Evaluate(progress), 0.0f, 1.0f);
    _image->SetColor(_startColor + (_endColor - _startColor) * f);
    _timer += Time::UnscaledDeltaTime();
}

}  // namespace tessarin
