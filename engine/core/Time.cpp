/*
 * Advances the scaled and real clocks together, one frame at a time: 0.02 seconds at scale 0.5
 * adds 0.01 to game time and 0.02 to real time.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Errors.h"

namespace tessarin {

void Time::SetTimeScale(float scale) {
    // NaN fails every comparison, so the negated test refuses it along with negative scales.
    if (!(scale >= 0.0f) || !std::isfinite(scale))
        throw ArgumentOutOfRangeError("scale", std::to_string(scale));
    s_timeScale = scale;
}

void Time::Advance(float unscaledDelta) {
    s_unscaledDeltaTime = unscaledDelta;
    s_deltaTime = unscaledDelta * s_timeScale;
    s_unscaledTime += unscaledDelta;
    s_time += s_deltaTime;
    ++s_frameCount;
}

void Time::Reset() {
    s_deltaTime = s_unscaledDeltaTime = 0.0f;
    s_time = s_unscaledTime = 0.0;
    s_timeScale = 1.0f;
    s_frameCount = 0;
}

}  // namespace tessarin
