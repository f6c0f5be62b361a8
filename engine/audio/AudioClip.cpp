/*
 * Loads sounds, shares them through a cache by resource path, and hands their samples to OpenAL. A
 * short clip is decoded at load and uploaded by the first Buffer call; a long Ogg clip keeps its
 * encoded bytes and gives out decoders through OpenStream. The generation stored beside a buffer
 * tells whether it belongs to the current device, and a clip whose buffer came from an earlier one
 * is uploaded again. Samples dropped after an upload come back by decoding the file in Data.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace tessarin {
namespace {

// Failed loads are kept too (as nullptr), so a bad file is reported once.
std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    // Allocated once and never deleted, so program exit does not run clip destructors, which call
    // OpenAL and AudioSystem, from this map.
    static auto* cache = new std::map<std::string, std::shared_ptr<const AudioClip>>();
    return *cache;
}

std::filesystem::path FindFile(const std::string& resourcePath) {
    std::filesystem::path exact = Assets::PathOf(resourcePath, "");
    // A path with an extension is taken as it is, even if no such file exists; the read then
    // reports it.
    if (exact.has_extension()) return exact;
    for (const char* extension : {".ogg", ".wav"}) {
        std::filesystem::path candidate = exact;
        candidate += extension;
        if (std::filesystem::exists(candidate)) return candidate;
    }
    // With neither file present the .ogg name is returned, so the error names a file that was
    // looked for.
    return std::filesystem::path(exact) += ".ogg";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    try {
        const std::string bytes = Assets::ReadFile(file);
        return {bytes.begin(), bytes.end()};
    } catch (const AssetError& failure) {
        throw AssetError(std::string("audio clip ") + failure.what());
    }
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : _name(std::move(name)),
      _data(std::move(data)),
      _channels(channels),
      _frequency(frequency),
      _samples(0) {
    if (channels != 1 && channels != 2) throw ArgumentOutOfRangeError("channels", std::to_string(channels));
    if (frequency <= 0) throw ArgumentOutOfRangeError("frequency", std::to_string(frequency));
    // Drops a last incomplete frame: 7 stereo values become 6, giving 3 frames. The channel check
    // above must come first, as zero would divide here.
    _data.resize(_data.size() - _data.size() % static_cast<std::size_t>(channels));
    _samples = static_cast<int>(_data.size()) / channels;
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    try {
        std::shared_ptr<AudioClip> made;
        const std::filesystem::path file = FindFile(resourcePath);
        auto bytes = ReadBytes(file);
        const bool ogg = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS");
        const DecodedAudio header = ogg ? AudioDecoder::ProbeOgg(file.string(), bytes) : DecodedAudio{};
        if (ogg &&
            static_cast<float>(header.frames) >= kStreamSeconds * static_cast<float>(header.frequency)) {
            // Sized from the header; the samples come as sources decode them.
            made = std::make_shared<AudioClip>(file.string(), std::vector<std::int16_t>(), header.channels,
                                               header.frequency);
            // The constructor counted 0 samples from the empty vector, so the header's count
            // replaces it.
            made->_samples = header.frames;
            made->_encoded.assign(bytes.begin(), bytes.end());
            made->_streamed = true;
        } else {
            DecodedAudio decoded = AudioDecoder::Decode(file.string(), bytes);
            made = std::make_shared<AudioClip>(file.string(), std::move(decoded.data), decoded.channels,
                                               decoded.frequency);
        }
        made->_file = file.string();
        clip = std::move(made);
    } catch (const std::exception& failure) {
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
    }
    cache.emplace(resourcePath, clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Decode(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes) {
    DecodedAudio decoded = AudioDecoder::Decode(name, bytes);
    return std::make_shared<const AudioClip>(name, std::move(decoded.data), decoded.channels,
                                             decoded.frequency);
}

void AudioClip::ClearCache() {
    // Clips still held elsewhere live on, but a later Load of their path makes a new one.
    Cache().clear();
}

std::unique_ptr<OggStream> AudioClip::OpenStream() const {
    if (!_streamed) throw std::logic_error("audio clip " + _name + " is not streamed");
    return std::make_unique<OggStream>(_file, reinterpret_cast<const std::uint8_t*>(_encoded.data()),
                                       _encoded.size());
}

const std::vector<std::int16_t>& AudioClip::Data() const {
    if (_dropped || (_streamed && _data.empty())) {
        // A new device, or a look at the samples after they went to the old one.
        _dropped = false;
        // The flag is cleared before decoding, so an unstreamed clip whose file fails gives an
        // empty vector from then on, without another try or another error.
        try {
            _data = AudioDecoder::Decode(_file, ReadBytes(_file)).data;
        } catch (const std::exception& failure) {
            Log::Error(std::string(failure.what()) + "; the sound stays silent");
            _data.clear();
        }
    }
    return _data;
}

unsigned AudioClip::Buffer() const {
    if (_streamed || !AudioSystem::IsAvailable()) return 0;
    if (_buffer != 0 && _bufferGeneration == AudioSystem::Generation()) return _buffer;
    const auto& data = Data();
    if (data.empty()) return 0;
    ALuint buffer = 0;
    // Reading the error clears it, so the check below sees only what alGenBuffers raised.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size() * sizeof(std::int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Error("audio clip " + _name + ": the audio device refused its samples");
        return 0;
    }
    // Stored only once the upload has succeeded, so after a refusal the next call tries again.
    _buffer = buffer;
    _bufferGeneration = AudioSystem::Generation();
    AudioSystem::RegisterBuffer(*this);
    // The device keeps its own copy: a file's clip need not hold a second.
    if (!_file.empty()) {
        // Swapping with an empty vector frees the memory, which clear() need not do. Clips without
        // a file, as from Decode, keep their samples because nothing could restore them.
        std::vector<std::int16_t>().swap(_data);
        _dropped = true;
    }
    return _buffer;
}

void AudioClip::ReleaseBuffer() const {
    if (_buffer == 0) return;
    // A buffer of a device that has since closed went with it.
    if (_bufferGeneration == AudioSystem::Generation()) {
        ALuint buffer = _buffer;
        alDeleteBuffers(1, &buffer);
        AudioSystem::UnregisterBuffer(*this);
    }
    _buffer = 0;
}

}  // namespace tessarin
