/*
 * Evaluates keyframed float curves and colour gradients. Both keep their keys sorted by time from
 * construction on, and evaluation relies on that order to find the two keys around a time. Outside
 * the keys, the nearest end key's value holds. Curves interpolate with cubic Hermite segments,
 * while gradients sample colour and alpha separately, either blending linearly or stepping.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Stable, so keys that share a time keep the order they were given in. Between the ends of the
    // curve, the last of them sets the value at that time and starts the next segment.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
    // Equal times would divide by zero below; a single key holding value1 stands in for the jump.
    if (time0 == time1) return AnimationCurve({{time0, value1, 0.0f, 0.0f}});
    // With both inner tangents equal to the slope of the line, the cubic reduces to that straight
    // line.
    const float slope = (value1 - value0) / (time1 - time0);
    return AnimationCurve({{time0, value0, 0.0f, slope}, {time1, value1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float time0, float time1, float value) {
    return AnimationCurve({{time0, value, 0.0f, 0.0f}, {time1, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Smooth(const std::vector<std::pair<float, float>>& points) {
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < points.size(); ++i) {
        float slope = 0.0f;
        // An inner key's slope spans its two neighbours: for (0,0), (1,2), (2,2) the middle one
        // gets (2 - 0) / (2 - 0) = 1. Slopes are taken before the constructor sorts, so the points
        // must already be in time order.
        if (i > 0 && i + 1 < points.size()) {
            const float dt = points[i + 1].first - points[i - 1].first;
            if (dt != 0.0f) slope = (points[i + 1].second - points[i - 1].second) / dt;
        }
        keys.push_back({points[i].first, points[i].second, slope, slope});
    }
    return AnimationCurve(std::move(keys));
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Inserts after any keys of equal time, matching the constructor's stable order.
    auto at = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    _keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    // NaN has to leave here: it compares false with every key, so the search below would return
    // end() and be dereferenced.
    if (time <= _keys.front().time || std::isnan(time)) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // The two returns above leave time strictly between the first and last key, so next is never
    // begin() or end() and has a key before it.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;  // stepped
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights of the two values and two tangents. Tangents are per unit of time, hence the
    // factor dt. At s = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125, so values 0 and 10 with
    // flat tangents give 5.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   Mode mode)
    : _colorKeys(std::move(colorKeys)), _alphaKeys(std::move(alphaKeys)), _mode(mode) {
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {
// Shared by the colour and alpha tracks: get extracts the value from a key, and fallback answers
// for a track without keys.
template <typename Key, typename Value, typename Get>
Value Sample(const std::vector<Key>& keys, float t, Gradient::Mode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        // Fixed takes the key at or after t: with keys at 0.5 and 1, t = 0.6 already yields the
        // key at 1.
        if (mode == Gradient::Mode::Fixed) return get(keys[i]);
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
        return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float time) const {
    // clamp would pass NaN through, so NaN counts as the start of the gradient.
    const float t = std::clamp(std::isnan(time) ? 0.0f : time, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(_colorKeys, t, _mode, glm::vec3(1.0f),
                                 [](const GradientColorKey& k) { return glm::vec3(k.color); });
    // The alpha stored in a colour key's own colour is dropped; only this track counts. A gradient
    // without keys is opaque white.
    const float alpha = Sample(_alphaKeys, t, _mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(rgb, alpha);
}

}  // namespace tessarin
