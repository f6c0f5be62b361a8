#pragma once
// A sound decoded to 16-bit PCM (mono or stereo), from OGG Vorbis or WAV.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarin {

class AudioClip {
public:
    AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // The clip of a resource path under the asset root ("sounds/Click.ogg";
    // without an extension .ogg, then .wav). A file that is missing or cannot be
    // decoded gives one error naming it and nullptr, so its sound stays silent.
    // Clips are shared: later loads of the same path return the same clip.
    static std::shared_ptr<const AudioClip> Load(const std::string& resourcePath);
    // Decodes OGG Vorbis or WAV bytes (told apart by their header). Throws
    // AssetError naming `name` and the problem.
    static std::shared_ptr<const AudioClip> Decode(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static void ClearCache();

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Length in sample frames (one sample per channel each).
    int Samples() const { return static_cast<int>(_data.size()) / _channels; }
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(_frequency); }
    // Interleaved samples.
    const std::vector<std::int16_t>& Data() const { return _data; }

    // The device buffer, uploaded on first use; 0 without a device.
    unsigned Buffer() const;
    // Frees the device buffer (the device is closing).
    void ReleaseBuffer() const;

private:
    std::string _name;
    std::vector<std::int16_t> _data;
    int _channels;
    int _frequency;
    mutable unsigned _buffer = 0;
    mutable std::uint64_t _bufferGeneration = 0;
};

}  // namespace tessarin
