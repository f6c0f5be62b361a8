#pragma once
// Frame time as the game sees it. The frame loop advances it; game code reads it.

#include <cstdint>

namespace tessarin {

class Time {
public:
    // Scaled duration of the last frame, in seconds.
    static float DeltaTime() { return s_deltaTime; }
    static float UnscaledDeltaTime() { return s_unscaledDeltaTime; }
    // Scaled and real seconds since the loop started.
    static double GameTime() { return s_time; }
    static double UnscaledTime() { return s_unscaledTime; }
    static float TimeScale() { return s_timeScale; }
    static void SetTimeScale(float scale);
    static std::int64_t FrameCount() { return s_frameCount; }

    // Used by the frame loop only.
    static void Advance(float unscaledDelta);
    static void Reset();

private:
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline double s_time = 0.0;
    static inline double s_unscaledTime = 0.0;
    static inline float s_timeScale = 1.0f;
    static inline std::int64_t s_frameCount = 0;
};

}  // namespace tessarin
