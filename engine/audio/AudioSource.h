#pragma once
// A component that plays one clip at a time through the audio device, routed
// to a mixer group. 2D by default (heard the same wherever it stands); a
// spatial source follows its object's world position. A streamed clip (the
// music) is decoded a quarter second at a time into a few device buffers
// queued on the source, refilled after every frame; looping goes on in the
// queue, so the join is as seamless as the track's own samples.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/scene/Component.h"

namespace tessarin {

class AudioSource : public Component {
public:
    AudioSource();
    // Clones carry the settings, not the playback.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    // A different clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _output; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    // Linear, 0 to 1 (more amplifies); the output group's gain comes on top.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    // Starts the clip when the component is enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    bool Spatial() const { return _spatial; }
    void SetSpatial(bool spatial);

    // From the beginning, or from a position set while stopped. Without a clip
    // or a device, or while disabled, nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Playback position in sample frames of the clip.
    std::int32_t TimeSamples() const;
    void SetTimeSamples(std::int32_t samples);

    // Device side, for the audio system.
    void ReleaseDeviceSource();
    void RefreshGain();
    // Decodes ahead for every source playing a streamed clip: the buffers the
    // device has played are filled again and queued, and a source that ran dry
    // (frames too slow for the queue) goes on from where it stopped.
    static void PumpStreams();

    // A streamed clip's queue: this many buffers of this many seconds.
    static constexpr int kStreamBuffers = 4;
    static constexpr float kStreamBufferSeconds = 0.25f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Stream;
    unsigned DeviceSource();
    void PushPosition();
    bool Streaming() const;
    // Starts the streamed clip at `frame`; the source must be stopped.
    void StartStream(std::int32_t frame);
    // Fills and queues what the device has played; false once the stream is done or broken.
    bool FillStream();
    void EndStream();

    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _output;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    bool _loop = false;
    bool _playOnAwake = true;
    bool _spatial = false;

    std::int32_t _pendingOffset = 0;
    std::unique_ptr<Stream> _stream;
    unsigned _source = 0;
    std::uint64_t _sourceGeneration = 0;
};

}  // namespace tessarin
