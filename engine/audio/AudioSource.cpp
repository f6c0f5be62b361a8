#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace tessarin {
namespace {

// The device refuses a pitch of 0 or less.
constexpr float kMinPitch = 1.0f / 1024.0f;
// Sources may be pushed above unity by volume; the device clamps at its own maximum.
constexpr float kMaxGain = 16.0f;

float EffectiveGain(float volume, const std::shared_ptr<AudioMixerGroup>& group) {
    const float gain = std::max(0.0f, volume) * (group ? group->Gain() : 1.0f);
    return std::isfinite(gain) ? std::min(gain, kMaxGain) : 0.0f;
}

}  // namespace

AudioSource::AudioSource() {
    AudioSystem::Register(*this);
}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      _clip(other._clip),
      _output(other._output),
      _pitch(other._pitch),
      _volume(other._volume),
      _loop(other._loop),
      _playOnAwake(other._playOnAwake),
      _spatial(other._spatial) {
    AudioSystem::Register(*this);
}

AudioSource::~AudioSource() {
    ReleaseDeviceSource();
    AudioSystem::Unregister(*this);
}

unsigned AudioSource::DeviceSource() {
    if (!AudioSystem::IsAvailable()) return 0;
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) return _source;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;  // the device ran out of voices: this one stays silent
    _source = source;
    _sourceGeneration = AudioSystem::Generation();
    alSourcef(source, AL_MAX_GAIN, kMaxGain);
    alSourcef(source, AL_PITCH, std::max(_pitch, kMinPitch));
    alSourcei(source, AL_LOOPING, _loop ? AL_TRUE : AL_FALSE);
    RefreshGain();
    PushPosition();
    return _source;
}

void AudioSource::ReleaseDeviceSource() {
    if (_source == 0) return;
    if (_sourceGeneration == AudioSystem::Generation()) {
        ALuint source = _source;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    _source = 0;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    Stop();
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) alSourcei(_source, AL_BUFFER, 0);
    _clip = std::move(clip);
    _pendingOffset = 0;
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    _output = std::move(group);
    RefreshGain();
}

void AudioSource::SetPitch(float pitch) {
    _pitch = pitch;
    if (unsigned source = DeviceSource()) alSourcef(source, AL_PITCH, std::max(pitch, kMinPitch));
}

void AudioSource::SetVolume(float volume) {
    _volume = volume;
    RefreshGain();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (unsigned source = DeviceSource()) alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetSpatial(bool spatial) {
    _spatial = spatial;
    PushPosition();
}

void AudioSource::RefreshGain() {
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return;
    alSourcef(_source, AL_GAIN, EffectiveGain(_volume, _output));
}

void AudioSource::PushPosition() {
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return;
    if (!_spatial) {
        // Relative to the listener at its own place: no panning, no distance fall-off.
        alSourcei(_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return;
    }
    alSourcei(_source, AL_SOURCE_RELATIVE, AL_FALSE);
    const glm::vec3 p = GetTransform().Position();
    // The device's frame looks down -z; ours looks down +z.
    alSource3f(_source, AL_POSITION, p.x, p.y, -p.z);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        // Disabling stops a source, so playing a disabled one would outlive its own switch.
        Log::Warning("AudioSource on '" + Owner().Name() + "' is disabled or inactive; not played");
        return;
    }
    const unsigned source = DeviceSource();
    if (source == 0) return;
    alSourceStop(source);
    _playWhenReady = _clip && !_clip->IsReady();
    if (_playWhenReady) return;  // LateUpdate starts it once the clip has decoded
    const unsigned buffer = _clip ? _clip->Buffer() : 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (buffer == 0) return;
    PushPosition();
    RefreshGain();
    if (_pendingOffset > 0) alSourcei(source, AL_SAMPLE_OFFSET, _pendingOffset);
    _pendingOffset = 0;
    alSourcePlay(source);
}

void AudioSource::Stop() {
    _playWhenReady = false;
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return;
    alSourceStop(_source);
}

bool AudioSource::IsPlaying() const {
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return false;
    if (_playWhenReady) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

std::int32_t AudioSource::TimeSamples() const {
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation() && !_playWhenReady) {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
            return offset;
        }
    }
    return _pendingOffset;
}

void AudioSource::SetTimeSamples(std::int32_t samples) {
    samples = std::max(0, samples);
    // Past the end wraps, as a looping track would have.
    if (_clip && _clip->Samples() > 0) samples %= _clip->Samples();
    if (IsPlaying() && !_playWhenReady) {
        alSourcei(_source, AL_SAMPLE_OFFSET, samples);
        return;
    }
    _pendingOffset = samples;
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LateUpdate() {
    if (_playWhenReady && _clip->IsReady()) Play();
    if (_spatial) PushPosition();
}

void AudioSource::OnDestroy() {
    ReleaseDeviceSource();
}

}  // namespace tessarin
