#pragma once
// A sound as 16-bit PCM (mono or stereo), from OGG Vorbis or WAV. A long OGG
// file (the music) is streamed: the clip keeps only the file's bytes, and each
// source playing it decodes a few blocks ahead into the device (AudioSource),
// so neither the whole decoded track nor a whole device copy of it exists.

#include <cstdint>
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
    // OGG files at least this long are streamed when loaded.
    static constexpr float kStreamSeconds = 5.0f;

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // Length in sample frames (one sample per channel each); a streamed clip's
    // comes from the file's header.
    int Samples() const { return _samples; }
    float Length() const { return static_cast<float>(_samples) / static_cast<float>(_frequency); }
    // Whether sources decode this clip as they play it (and Buffer is 0).
    bool Streamed() const { return _streamed; }
    // A new decoder at the start of a streamed clip, reading the clip's bytes in
    // place: it must not outlive the clip. Throws AssetError naming the file.
    std::unique_ptr<OggStream> OpenStream() const;

    // Interleaved samples. A clip loaded from a file keeps no samples of its
    // own once the device holds them (Buffer), and a streamed clip none at
    // all, so this decodes the file (and keeps the result) then: it is for
    // tests and tools, never needed to play.
    const std::vector<std::int16_t>& Data() const;
    // Whether the samples are in memory here (not only in the device's buffer).
    bool HoldsSamples() const { return !_dropped && !_data.empty(); }

    // The device buffer, uploaded on first use; 0 without a device, and for a streamed clip.
    unsigned Buffer() const;
    // Frees the device buffer (the device is closing).
    void ReleaseBuffer() const;

private:
    std::string _name;
    mutable std::vector<std::int16_t> _data;
    int _channels;
    int _frequency;
    int _samples;
    // A streamed clip's file as read (0.7 MB for the music against its 12 MB decoded).
    std::string _encoded;
    bool _streamed = false;
    // The file a loaded clip came from, decoded again when its samples were dropped.
    std::string _file;
    mutable bool _dropped = false;
    mutable unsigned _buffer = 0;
    mutable std::uint64_t _bufferGeneration = 0;
};

}  // namespace tessarin
