#pragma once
// A sound decoded to 16-bit PCM (mono or stereo), from OGG Vorbis or WAV.
// A long OGG file (the music) decodes in the background after its header has
// been read, so loading it does not stall a frame: on a worker thread, or
// where there are no threads (the web build) a few milliseconds at a time
// after each frame. A source asked to play it meanwhile starts as soon as the
// samples are there.

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"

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
    // Decodes OGG Vorbis or WAV bytes (told apart by their header) now. Throws
    // AssetError naming `name` and the problem.
    static std::shared_ptr<const AudioClip> Decode(const std::string& name,
                                                   const std::vector<std::uint8_t>& bytes);
    static void ClearCache();
    // Clips at least this long decode in the background when loaded.
    static constexpr float kBackgroundSeconds = 5.0f;
    // Whether that background is a worker thread; false on the web build, and
    // in tests of the slices.
    static bool UseThreads;
    // Wall-clock seconds of decoding one frame gives a clip decoded in slices.
    static constexpr double kSliceSeconds = 0.004;

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Length in sample frames (one sample per channel each); known before decoding ends.
    int Samples() const { return _samples; }
    float Length() const { return static_cast<float>(_samples) / static_cast<float>(_frequency); }
    // False while a background decode is still running.
    bool IsReady() const;
    // Interleaved samples; waits for a background decode. A clip loaded from a
    // file keeps no samples of its own once the device holds them (Buffer), so
    // this decodes the file again then.
    const std::vector<std::int16_t>& Data() const;
    // Whether the samples are in memory here (not only in the device's buffer).
    bool HoldsSamples() const { return !_dropped; }

    // The device buffer, uploaded on first use; 0 without a device. Waits for a background decode.
    unsigned Buffer() const;
    // Frees the device buffer (the device is closing).
    void ReleaseBuffer() const;

private:
    AudioClip(std::string name, const DecodedAudio& header, std::future<DecodedAudio> decoding);
    // Takes over the samples of a finished background decode (or reports its failure).
    void Resolve() const;
    // Decodes for up to `seconds` of wall-clock time; the slices end when the stream does.
    void DecodeSlice(double seconds) const;
    struct Slices;

    std::string _name;
    mutable std::vector<std::int16_t> _data;
    int _channels;
    int _frequency;
    mutable int _samples;
    mutable std::future<DecodedAudio> _decoding;
    mutable std::unique_ptr<Slices> _slices;
    // The file a loaded clip came from, decoded again when its samples were dropped.
    std::string _file;
    mutable bool _dropped = false;
    mutable unsigned _buffer = 0;
    mutable std::uint64_t _bufferGeneration = 0;
};

}  // namespace tessarin
