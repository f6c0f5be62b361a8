#pragma once
// Volume sliders are linear; mixer parameters are decibels.

#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace tessarin {

class AudioMixerExtensions {
public:
    // Sets `name` to 20 log10(value) dB. 0 gives about -897 dB (the smallest
    // positive float), never minus infinity. Throws NullReferenceError without a mixer.
    static void SetLogFloat(const std::shared_ptr<AudioMixer>& mixer, const std::string& name, float value);
    static void SetLogFloat(AudioMixer& mixer, const std::string& name, float value);
};

}  // namespace tessarin
