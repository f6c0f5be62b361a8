#pragma once
// The run across levels: counters, difficulty, and the music position.

#include <cstdint>

#include "engine/scene/Component.h"

namespace tessarin {

class ProgressManager : public Component {
public:
    // Playback position of the background music, in samples; survives scene loads.
    static std::int32_t MusicTimer() { return s_musicTimer; }
    static void SetMusicTimer(std::int32_t samples) { s_musicTimer = samples; }

private:
    static inline std::int32_t s_musicTimer = 0;
};

}  // namespace tessarin
