#include "engine/audio/AudioMixerGroup.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace tessarin {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : _name(std::move(name)), _parent(std::move(parent)) {}

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
    if (decibels == _volumeDecibels) return;
    _volumeDecibels = decibels;
    AudioSystem::RefreshGains();
}

float AudioMixerGroup::Gain() const {
    // Double precision: -897 dB must come out as silence, not as a NaN or a denormal surprise.
    const double own = std::pow(10.0, static_cast<double>(_volumeDecibels) / 20.0);
    const double gain = own * (_parent ? static_cast<double>(_parent->Gain()) : 1.0);
    return std::isnan(gain) ? 0.0f : static_cast<float>(gain);
}

}  // namespace tessarin
