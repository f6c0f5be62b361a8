#pragma once
// Authored value curves (float to float) and colour gradients (0..1 to colour).

#include <vector>

#include "engine/core/Color.h"

namespace tessarin {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// Cubic Hermite between keys, clamped to the first and last value outside
// them. An empty curve evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
    static AnimationCurve Constant(float time0, float time1, float value);
    // Keys with tangents chosen for a smooth curve (slope of the neighbours, flat at the ends).
    static AnimationCurve Smooth(const std::vector<std::pair<float, float>>& points);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    void AddKey(const Keyframe& key);

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

struct GradientColorKey {
    Color color{1.0f};
    float time = 0.0f;
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    enum class Mode { Blend, Fixed };
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             Mode mode = Mode::Blend);
    // Colour (rgb from the colour keys, a from the alpha keys) at t, clamped to 0..1.
    Color Evaluate(float time) const;
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    Mode _mode = Mode::Blend;
};

}  // namespace tessarin
