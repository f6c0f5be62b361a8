#pragma once
// A bus of the mixer that sources are routed to. Its volume (decibels) scales
// every source routed to it or to a group below it.

#include <memory>
#include <string>

namespace tessarin {

class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);

    const std::string& Name() const { return _name; }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return _parent; }

    float VolumeDecibels() const { return _volumeDecibels; }
    // Takes effect at once on every source routed here.
    void SetVolumeDecibels(float decibels);
    // Linear gain of this group and its parents together.
    float Gain() const;

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _parent;
    float _volumeDecibels = 0.0f;
};

}  // namespace tessarin
