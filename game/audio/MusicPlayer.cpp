/*
 * Seeks the source to the saved position on creation, then raises its volume from a per-frame task
 * that also saves the position as it goes. OnCreate has to run before PlayMusic, which uses the
 * source it finds.
 */
#include "game/audio/MusicPlayer.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "game/gameplay/ProgressManager.h"

namespace tessarin {
namespace {

// Lands exactly on the target once within maxDelta, so it cannot overshoot: with 0.1, 0.2 towards
// 1.0 gives 0.3, and 0.95 gives 1.0.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

}  // namespace

void MusicPlayer::OnCreate() {
    _source = GetComponent<AudioSource>();
    _source->SetTimeSamples(ProgressManager::MusicTimer());
    _fadeInTimer = 0.0f;
    _fadeInVolume = 0.0f;
}

void MusicPlayer::PlayMusic() {
    _source->Play();
    StartTask(FadeIn(), "music fade-in");
}

Task MusicPlayer::FadeIn() {
    for (;;) {
        if (_fadeInVolume >= 1.0f) co_return;
        _fadeInVolume = _startFade.Evaluate(_fadeInTimer);
        // Real time: the fade goes on while a menu holds the game still.
        const float delta = Time::UnscaledDeltaTime();
        _fadeInTimer += delta;
        _source->SetVolume(MoveTowards(_source->Volume(), _targetVolume * _fadeInVolume, delta * _fadeSpeed));
        ProgressManager::SetMusicTimer(_source->TimeSamples());
        co_await NextFrame{};
    }
}

}  // namespace tessarin
