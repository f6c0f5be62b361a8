#include "game/audio/AudioMixerExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Errors.h"

namespace tessarin {

void AudioMixerExtensions::SetLogFloat(const std::shared_ptr<AudioMixer>& mixer, const std::string& name,
                                       float value) {
    if (!mixer) throw NullReferenceError("no audio mixer to set '" + name + "' on");
    SetLogFloat(*mixer, name, value);
}

void AudioMixerExtensions::SetLogFloat(AudioMixer& mixer, const std::string& name, float value) {
    const float floor = std::numeric_limits<float>::denorm_min();
    // A NaN from a broken slider counts as silence rather than poisoning the mixer.
    const float linear = std::isnan(value) ? floor : std::max(value, floor);
    mixer.SetFloat(name, 20.0f * std::log10(linear));
}

}  // namespace tessarin
