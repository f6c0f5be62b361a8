#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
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

// The sources with a stream, which the after-frame hook keeps fed.
std::set<AudioSource*>& Streams() {
    static auto* streams = new std::set<AudioSource*>();
    return *streams;
}

}  // namespace

struct AudioSource::Stream {
    std::unique_ptr<OggStream> decoder;
    std::array<ALuint, kStreamBuffers> buffers{};
    std::uint64_t generation = 0;
    std::vector<ALuint> idle;  // not queued
    // The track frame each queued buffer begins at, oldest first.
    std::deque<std::int64_t> starts;
    // The track frame the decoder stands at.
    std::int64_t next = 0;
    // The track's decoded length, once its end has been reached (the header's is only a claim).
    std::int64_t length = 0;
    // The end was decoded and the source does not loop: what is queued is the last.
    bool ended = false;
    std::vector<std::int16_t> block;

    std::int64_t Wrap(std::int64_t frame) const { return length > 0 ? frame % length : frame; }
};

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
    // A stream loops in its queue; the device looping the queue would replay stale blocks.
    alSourcei(source, AL_LOOPING, _loop && !(_clip && _clip->Streamed()) ? AL_TRUE : AL_FALSE);
    RefreshGain();
    PushPosition();
    return _source;
}

void AudioSource::ReleaseDeviceSource() {
    EndStream();
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) {
        ALuint source = _source;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    _source = 0;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == _clip) return;
    Stop();  // a stream's decoder reads the old clip's bytes: it goes too
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) alSourcei(_source, AL_BUFFER, 0);
    _clip = std::move(clip);
    _pendingOffset = 0;
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation())
        alSourcei(_source, AL_LOOPING, _loop && !(_clip && _clip->Streamed()) ? AL_TRUE : AL_FALSE);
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
    if (_clip && _clip->Streamed()) {
        if (loop && _stream) _stream->ended = false;  // the next block starts the track again
        return;
    }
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
    const std::int32_t offset = _pendingOffset;
    _pendingOffset = 0;
    if (_clip && _clip->Streamed()) {
        PushPosition();
        RefreshGain();
        StartStream(offset);
        return;
    }
    const unsigned buffer = _clip ? _clip->Buffer() : 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (buffer == 0) return;
    PushPosition();
    RefreshGain();
    if (offset > 0) alSourcei(source, AL_SAMPLE_OFFSET, offset);
    alSourcePlay(source);
}

void AudioSource::StartStream(std::int32_t frame) {
    const ALuint source = _source;
    alSourcei(source, AL_BUFFER, 0);  // unqueues whatever a stopped source held
    if (_stream && _stream->generation != AudioSystem::Generation()) EndStream();
    try {
        if (!_stream) {
            auto stream = std::make_unique<Stream>();
            alGetError();
            alGenBuffers(kStreamBuffers, stream->buffers.data());
            if (alGetError() != AL_NO_ERROR) {
                Log::Error("audio clip " + _clip->Name() + ": the audio device has no buffers to stream it");
                return;
            }
            stream->generation = AudioSystem::Generation();
            _stream = std::move(stream);
            Streams().insert(this);
            static const bool pumping = [] {
                FrameLoop::AddHook(
                    FrameStage::AfterFrame, [] { PumpStreams(); }, true);
                return true;
            }();
            (void)pumping;
        }
        Stream& stream = *_stream;
        if (!stream.decoder) stream.decoder = _clip->OpenStream();
        stream.decoder->Seek(frame);
        stream.next = frame;
        stream.ended = false;
        stream.starts.clear();
        stream.idle.assign(stream.buffers.begin(), stream.buffers.end());
    } catch (const std::exception& failure) {
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
        EndStream();
        return;
    }
    if (FillStream())
        alSourcePlay(source);
    else
        EndStream();
}

bool AudioSource::FillStream() {
    Stream& stream = *_stream;
    const ALuint source = _source;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !stream.starts.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        stream.starts.pop_front();
        stream.idle.push_back(buffer);
    }
    const auto channels = static_cast<std::size_t>(_clip->Channels());
    const auto wanted =
        static_cast<std::size_t>(static_cast<float>(_clip->Frequency()) * kStreamBufferSeconds);
    try {
        while (!stream.idle.empty() && !stream.ended) {
            stream.block.resize(wanted * channels);
            const std::int64_t start = stream.next;
            std::size_t got = 0;
            while (got < wanted) {
                const std::size_t read =
                    stream.decoder->Read(stream.block.data() + got * channels, wanted - got);
                if (read > 0) {
                    got += read;
                    stream.next += static_cast<std::int64_t>(read);
                    continue;
                }
                // The track's end: from its start again in the same block, so the join has no gap.
                if (stream.next == 0)
                    throw AssetError("audio clip " + _clip->Name() +
                                     ": the Ogg Vorbis stream holds no samples");
                stream.length = stream.next;
                if (!_loop) {
                    stream.ended = true;
                    break;
                }
                stream.decoder->Seek(0);
                stream.next = 0;
            }
            if (got == 0) break;
            const ALuint buffer = stream.idle.back();
            alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, stream.block.data(),
                         static_cast<ALsizei>(got * channels * sizeof(std::int16_t)), _clip->Frequency());
            alSourceQueueBuffers(source, 1, &buffer);
            stream.idle.pop_back();
            stream.starts.push_back(stream.Wrap(start));
        }
    } catch (const std::exception& failure) {
        // What is queued still plays; nothing more is decoded.
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
        stream.ended = true;
    }
    return !stream.starts.empty();
}

void AudioSource::EndStream() {
    if (!_stream) return;
    if (_stream->generation == AudioSystem::Generation()) {
        if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) {
            alSourceStop(_source);
            alSourcei(_source, AL_BUFFER, 0);
        }
        alDeleteBuffers(kStreamBuffers, _stream->buffers.data());
    }
    _stream.reset();
    Streams().erase(this);
}

bool AudioSource::Streaming() const {
    return _stream && _source != 0 && _sourceGeneration == AudioSystem::Generation() &&
           _stream->generation == AudioSystem::Generation();
}

void AudioSource::PumpStreams() {
    const std::vector<AudioSource*> sources(Streams().begin(), Streams().end());
    for (AudioSource* source : sources) {
        if (!Streams().contains(source)) continue;
        if (!source->Streaming()) {
            source->EndStream();
            continue;
        }
        if (!source->FillStream()) {
            source->EndStream();  // played to its end
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source->_source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) alSourcePlay(source->_source);  // it ran dry: on from where it stopped
    }
}

void AudioSource::Stop() {
    EndStream();
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return;
    alSourceStop(_source);
}

bool AudioSource::IsPlaying() const {
    if (_source == 0 || _sourceGeneration != AudioSystem::Generation()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    // A stream that ran dry plays on once the next frame refills it.
    return state == AL_STOPPED && Streaming() && !_stream->ended && !_stream->starts.empty();
}

std::int32_t AudioSource::TimeSamples() const {
    if (_source != 0 && _sourceGeneration == AudioSystem::Generation()) {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
            if (!Streaming()) return offset;
            if (_stream->starts.empty()) return static_cast<std::int32_t>(_stream->Wrap(_stream->next));
            return static_cast<std::int32_t>(_stream->Wrap(_stream->starts.front() + offset));
        }
        // Ran dry: everything queued has been heard.
        if (IsPlaying()) return static_cast<std::int32_t>(_stream->Wrap(_stream->next));
    }
    return _pendingOffset;
}

void AudioSource::SetTimeSamples(std::int32_t samples) {
    samples = std::max(0, samples);
    // Past the end wraps, as a looping track would have.
    if (_clip && _clip->Samples() > 0) samples %= _clip->Samples();
    if (IsPlaying()) {
        if (Streaming()) {
            alSourceStop(_source);
            StartStream(samples);
        } else {
            alSourcei(_source, AL_SAMPLE_OFFSET, samples);
        }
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
    if (_spatial) PushPosition();
}

void AudioSource::OnDestroy() {
    ReleaseDeviceSource();
}

}  // namespace tessarin
