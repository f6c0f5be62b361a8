#pragma once
// Plays the music track from where it last stood (the position survives scene
// loads in the progress record) and fades it in along an authored curve.

#include "engine/audio/AudioSource.h"
#include "engine/core/Curve.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

namespace tessarin {

class MusicPlayer : public Component {
public:
    // Starts the source and the fade-in.
    void PlayMusic();
    // Heard only while the fade-in runs.
    void SetTargetVolume(float volume) { _targetVolume = volume; }

    // Authored.
    // The most the volume may change per second while fading in.
    float _fadeSpeed = 1.0f;
    // Fade factor over seconds since the fade-in began; the fade-in ends once it reaches 1.
    AnimationCurve _startFade;

protected:
    void OnCreate() override;

private:
    Task FadeIn();

    Ref<AudioSource> _source;
    float _targetVolume = 1.0f;
    float _fadeInTimer = 0.0f;
    float _fadeInVolume = 0.0f;
};

}  // namespace tessarin
