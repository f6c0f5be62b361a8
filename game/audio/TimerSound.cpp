/*
 * Plays a countdown by comparing the game timer, rounded up to whole seconds, with the last second
 * handled. While a level is in progress, a frame first moves the state at most one step and picks
 * the clip, then starts the source if a lower second has begun.
 */
#include "game/audio/TimerSound.h"

#include <cmath>

#include "engine/scene/GameObject.h"

#include "game/gameplay/GameManager.h"

namespace tessarin {

void TimerSound::OnCreate() {
    _source = GetComponent<AudioSource>();
    _source->SetPlayOnAwake(false);
    _source->SetLoop(false);
}

void TimerSound::ResetTimeState() {
    _state = TimeState::Normal;
    _lastTime = std::numeric_limits<float>::infinity();
}

void TimerSound::Update() {
    if (GameManager::CurrentGameState() != GameState::InProgress) {
        _source->Stop();
        _source->SetClip(nullptr);
        return;
    }
    const float t = std::ceil(GameManager::GameTimer());
    // One step per frame, on the state the frame began with.
    switch (_state) {
        case TimeState::Normal:
            if (t > 10.0f) {
                _source->SetClip(nullptr);
            } else {
                _state = TimeState::Low;
                _source->SetClip(_timeLowSfx);
            }
            break;
        case TimeState::Low:
            if (t <= 5.0f) {
                _state = TimeState::Critical;
                _source->SetClip(_tileCriticalSfx);
            }
            break;
        case TimeState::Critical:
            if (t <= 1.0f) {
                _state = TimeState::Over;
                _source->SetClip(_timeUpSfx);
            }
            break;
        case TimeState::Over:
            if (GameManager::GameTimer() <= 0.0f) _source->SetClip(nullptr);
            break;
    }
    // Strictly lower, so one second plays once: 9.8 and 9.1 both round up to 10, then 8.9 gives 9.
    // The infinity set at reset lets a level's first frame through.
    if (t < _lastTime) {
        _lastTime = t;
        _source->Play();
    }
}

}  // namespace tessarin
