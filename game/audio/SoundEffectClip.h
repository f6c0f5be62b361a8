#pragma once
// One sound of the collection: its clip, the mixer group it plays through and
// the ranges its pitch and volume are drawn from at every playing.

#include <memory>

#include "engine/assets/Record.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"

namespace tessarin {

class SoundEffectClip {
public:
    SoundEffectClip() = default;
    SoundEffectClip(std::shared_ptr<const AudioClip> clip, std::shared_ptr<AudioMixerGroup> output,
                    float pitchMinimum = 1.0f, float pitchMaximum = 1.0f, float volumeMinimum = 1.0f,
                    float volumeMaximum = 1.0f);

    // {"Clip": "sounds/Click.ogg", "Output": "Sfx", "PitchMinimum": 0.95, ...}; the
    // output names a group of `mixer`. A clip file that cannot be read is
    // reported and leaves the description without a clip.
    static SoundEffectClip FromRecord(const Record& record, const AudioMixer* mixer);

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    const std::shared_ptr<AudioMixerGroup>& Output() const { return _output; }
    float PitchMinimum() const { return _pitchMinimum; }
    float PitchMaximum() const { return _pitchMaximum; }
    float VolumeMinimum() const { return _volumeMinimum; }
    float VolumeMaximum() const { return _volumeMaximum; }

private:
    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _output;
    float _pitchMinimum = 1.0f;
    float _pitchMaximum = 1.0f;
    float _volumeMinimum = 1.0f;
    float _volumeMaximum = 1.0f;
};

}  // namespace tessarin
