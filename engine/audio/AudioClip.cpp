#include "engine/audio/AudioClip.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Errors.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace tessarin {

#ifdef __EMSCRIPTEN__
bool AudioClip::UseThreads = false;  // no threads in the browser, and a frame must never wait
#else
bool AudioClip::UseThreads = true;
#endif

struct AudioClip::Slices {
    std::vector<std::uint8_t> bytes;  // the stream reads them in place
    std::unique_ptr<OggStream> stream;
    std::vector<std::int16_t> data;
};

namespace {

// Clips decoding in slices, oldest first; the after-frame hook gives the first one its slice.
std::vector<const AudioClip*>& Sliced() {
    static auto* clips = new std::vector<const AudioClip*>();
    return *clips;
}

// Failed loads are kept too (as nullptr), so a bad file is reported once.
std::map<std::string, std::shared_ptr<const AudioClip>>& Cache() {
    static auto* cache = new std::map<std::string, std::shared_ptr<const AudioClip>>();
    return *cache;
}

std::filesystem::path FindFile(const std::string& resourcePath) {
    std::filesystem::path exact = Assets::PathOf(resourcePath, "");
    if (exact.has_extension()) return exact;
    for (const char* extension : {".ogg", ".wav"}) {
        std::filesystem::path candidate = exact;
        candidate += extension;
        if (std::filesystem::exists(candidate)) return candidate;
    }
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
    _data.resize(_data.size() - _data.size() % static_cast<std::size_t>(channels));
    _samples = static_cast<int>(_data.size()) / channels;
}

AudioClip::AudioClip(std::string name, const DecodedAudio& header, std::future<DecodedAudio> decoding)
    : _name(std::move(name)),
      _channels(header.channels),
      _frequency(header.frequency),
      _samples(header.frames),
      _decoding(std::move(decoding)) {}

AudioClip::~AudioClip() {
    ReleaseBuffer();
    if (_decoding.valid()) _decoding.wait();
    if (_slices) std::erase(Sliced(), this);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    try {
        std::shared_ptr<AudioClip> made;
        const std::filesystem::path file = FindFile(resourcePath);
        auto bytes = ReadBytes(file);
        DecodedAudio header;
        const bool ogg = bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS");
        if (ogg) header = AudioDecoder::ProbeOgg(file.string(), bytes);
        if (ogg &&
            static_cast<float>(header.frames) >= kBackgroundSeconds * static_cast<float>(header.frequency)) {
            if (UseThreads) {
                // The worker owns its copy of the bytes and touches nothing else.
                auto decoding =
                    std::async(std::launch::async, [name = file.string(), bytes = std::move(bytes)] {
                        return AudioDecoder::DecodeOgg(name, bytes);
                    });
                made.reset(new AudioClip(file.string(), header, std::move(decoding)));
            } else {
                auto slices = std::make_unique<Slices>();
                slices->bytes = std::move(bytes);
                slices->stream =
                    std::make_unique<OggStream>(file.string(), slices->bytes.data(), slices->bytes.size());
                // The declared length is only a hint: reserve no more than the bytes could hold.
                slices->data.reserve(std::min<std::size_t>(static_cast<std::size_t>(header.frames),
                                                           slices->bytes.size() * 32) *
                                     static_cast<std::size_t>(header.channels));
                auto* sliced = new AudioClip(file.string(), header, std::future<DecodedAudio>());
                sliced->_slices = std::move(slices);
                made.reset(sliced);
                Sliced().push_back(sliced);
                static const bool pumping = [] {
                    FrameLoop::AddHook(
                        FrameStage::AfterFrame,
                        [] {
                            if (!Sliced().empty()) Sliced().front()->DecodeSlice(kSliceSeconds);
                        },
                        true);
                    return true;
                }();
                (void)pumping;
            }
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
    Cache().clear();
}

bool AudioClip::IsReady() const {
    if (_slices) return false;
    return !_decoding.valid() || _decoding.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void AudioClip::DecodeSlice(double seconds) const {
    if (!_slices) return;
    const auto start = std::chrono::steady_clock::now();
    const auto channels = static_cast<std::size_t>(_channels);
    constexpr std::size_t kBlock = 4096;
    bool ended = false;
    try {
        do {
            auto& data = _slices->data;
            const std::size_t at = data.size();
            data.resize(at + kBlock * channels);
            const std::size_t got = _slices->stream->Read(data.data() + at, kBlock);
            data.resize(at + got * channels);
            ended = got == 0;
        } while (!ended &&
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds);
        if (ended && _slices->data.empty())
            throw AssetError("audio clip " + _name + ": the Ogg Vorbis stream holds no samples");
    } catch (const std::exception& failure) {
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
        _slices->data.clear();
        ended = true;
    }
    if (!ended) return;
    _data = std::move(_slices->data);
    _samples = static_cast<int>(_data.size()) / _channels;
    _slices.reset();
    std::erase(Sliced(), this);
}

void AudioClip::Resolve() const {
    if (_dropped) {
        // A new device, or a look at the samples after they went to the old one.
        _dropped = false;
        try {
            _data = AudioDecoder::Decode(_file, ReadBytes(_file)).data;
        } catch (const std::exception& failure) {
            Log::Error(std::string(failure.what()) + "; the sound stays silent");
            _data.clear();
        }
        return;
    }
    // First use before the slices are done: the rest decodes now.
    while (_slices) DecodeSlice(1e9);
    if (!_decoding.valid()) return;
    try {
        DecodedAudio decoded = _decoding.get();
        _data = std::move(decoded.data);
    } catch (const std::exception& failure) {
        Log::Error(std::string(failure.what()) + "; the sound stays silent");
        _data.clear();
    }
    _samples = static_cast<int>(_data.size()) / _channels;
}

const std::vector<std::int16_t>& AudioClip::Data() const {
    Resolve();
    return _data;
}

unsigned AudioClip::Buffer() const {
    if (!AudioSystem::IsAvailable()) return 0;
    if (_buffer != 0 && _bufferGeneration == AudioSystem::Generation()) return _buffer;
    Resolve();
    if (_data.empty()) return 0;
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
    // The device keeps its own copy (12 MB for the music): a file's clip need not hold a second.
    if (!_file.empty()) {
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
