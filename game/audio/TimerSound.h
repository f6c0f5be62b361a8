#pragma once
// Ticks once for every whole second of a timed level's last ten: one clip for
// the low seconds (10..6), one for the critical ones (5..2), one for the last.

#include <limits>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

namespace tessarin {

class TimerSound : public Component {
public:
    enum class TimeState { Normal = 0, Low = 1, Critical = 2, Over = 3 };

    // Every level must start from here; a level that begins in Over never ticks.
    void ResetTimeState();
    TimeState State() const { return _state; }

    // Authored.
    std::shared_ptr<const AudioClip> _timeLowSfx;
    std::shared_ptr<const AudioClip> _tileCriticalSfx;
    std::shared_ptr<const AudioClip> _timeUpSfx;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Ref<AudioSource> _source;
    TimeState _state = TimeState::Normal;
    float _lastTime = std::numeric_limits<float>::infinity();
};

}  // namespace tessarin
