#include "engine/audio/AudioClip.h"

#include <AL/al.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    static auto* cache = new std::map<std::string, std::shared_ptr<const AudioClip>>();
    return *cache;
}

std::filesystem::path Resolve(const std::string& resourcePath) {
    const std::filesystem::path exact = Assets::PathOf(resourcePath, "");
    if (exact.has_extension()) return exact;
    for (const char* extension : {".ogg", ".wav"}) {
        std::filesystem::path candidate = exact;
        candidate += extension;
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return std::filesystem::path(exact) += ".ogg";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("audio clip " + file.string() + ": cannot open the file");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AssetError("audio clip " + file.string() + ": read failed");
    return bytes;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(data)), _channels(channels), _frequency(frequency) {
    if (channels != 1 && channels != 2) throw ArgumentOutOfRangeError("channels", std::to_string(channels));
    if (frequency <= 0) throw ArgumentOutOfRangeError("frequency", std::to_string(frequency));
    _data.resize(_data.size() - _data.size() % static_cast<std::size_t>(channels));
}

AudioClip::~AudioClip() { ReleaseBuffer(); }

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    try {
        const std::filesystem::path file = Resolve(resourcePath);
        clip = Decode(file.string(), ReadBytes(file));
    } catch (const std::exception& failure) {
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
    }
    cache.emplace(resourcePath, clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Decode(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    DecodedAudio decoded = AudioDecoder::Decode(name, bytes);
    return std::make_shared<const AudioClip>(name, std::move(decoded.data), decoded.channels, decoded.frequency);
}

void AudioClip::ClearCache() { Cache().clear(); }

unsigned AudioClip::Buffer() const {
    if (!AudioSystem::IsAvailable()) return 0;
    if (_buffer != 0 && _bufferGeneration == AudioSystem::Generation()) return _buffer;
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _data.data(),
                 static_cast<ALsizei>(_data.size() * sizeof(std::int16_t)), _frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Error("audio clip " + _name + ": the audio device refused its samples");
        return 0;
    }
    _buffer = buffer;
    _bufferGeneration = AudioSystem::Generation();
    AudioSystem::RegisterBuffer(*this);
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
