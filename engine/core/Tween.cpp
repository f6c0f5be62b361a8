/*
 * Provides easing curves, a clock-independent progress counter and interpolation. A Tween yields
 * linear progress, which a caller can shape with an Ease curve before passing it to Mix.
 */
#include "engine/core/Tween.h"

#include <algorithm>
#include <glm/common.hpp>

namespace tessarin {
namespace Ease {

namespace {
float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

float Linear(float t) {
    return Clamp01(t);
}

float OutCubic(float t) {
    const float u = 1.0f - Clamp01(t);
    return 1.0f - u * u * u;
}

float InOutCubic(float t) {
    t = Clamp01(t);
    if (t < 0.5f) return 4.0f * t * t * t;
    // Mirrors the first half: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375.
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u / 2.0f;
}

float OutBack(float t, float strength) {
    const float u = Clamp01(t) - 1.0f;
    // u runs from -1 to 0. At strength 1 and t = 2/3 it is -1/3, and the result peaks near 1.037
    // before settling at 1.
    return 1.0f + (strength + 1.0f) * u * u * u + strength * u * u;
}

}  // namespace Ease

void Tween::Start(float seconds) {
    _duration = std::max(seconds, 0.0f);
    _elapsed = 0.0f;
    _active = true;
}

float Tween::Step(float seconds) {
    if (!_active) return 1.0f;
    // A negative step counts as 0, so progress never runs backward.
    _elapsed += std::max(seconds, 0.0f);
    const float progress = Progress();
    if (progress >= 1.0f) _active = false;
    return progress;
}

float Tween::Progress() const {
    // Avoids dividing by zero; a tween that was never started also reports 1.
    if (_duration <= 0.0f) return 1.0f;
    return std::clamp(_elapsed / _duration, 0.0f, 1.0f);
}

glm::vec3 Mix(const glm::vec3& from, const glm::vec3& to, float t) {
    return glm::mix(from, to, t);
}

glm::quat Mix(const glm::quat& from, const glm::quat& to, float t) {
    // glm's slerp already takes the shorter arc when the two lie in opposite hemispheres.
    return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace tessarin
