#pragma once
// Turns sound files into 16-bit PCM. Failures throw AssetError naming the file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessarin {

struct DecodedAudio {
    std::vector<std::int16_t> data;  // interleaved
    int channels = 0;
    int frequency = 0;
    int frames = 0;  // per channel; from the header when only probed
};

// What a sound file may declare; anything else is refused before decoding.
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 384000;
constexpr int kMaxSeconds = 600;
constexpr std::int64_t MaxFrames(int frequency) {
    return static_cast<std::int64_t>(kMaxSeconds) * frequency;
}

// An Ogg Vorbis stream decoded a block at a time, over bytes the caller keeps
// alive. Opening reads and checks the headers; a damaged file throws
// AssetError naming it, here or in Read.
class OggStream {
public:
    OggStream(std::string name, const std::uint8_t* data, std::size_t size);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    const std::string& Name() const;
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }
    // The length the stream declares, in frames.
    int Frames() const { return _frames; }
    // Decodes up to `frames` interleaved frames into `out`; 0 at the end.
    std::size_t Read(std::int16_t* out, std::size_t frames);
    // Moves to `frame` (from the start); what Read gives from there is what
    // reading through to it would have given.
    void Seek(std::int64_t frame);

private:
    // The checks every decoder makes of what a stream declares, and of what it decodes.
    void CheckFormat(int channels, long rate, std::int64_t total);
    void CheckDecoded(std::int64_t frames) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _channels = 0;
    int _frequency = 0;
    int _frames = 0;
};

class AudioDecoder {
public:
    // Picks the decoder from the file's header.
    static DecodedAudio Decode(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static DecodedAudio DecodeWav(const std::string& name, const std::vector<std::uint8_t>& bytes);
    static DecodedAudio DecodeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // Reads only the header of an OGG Vorbis stream: channels, rate and length, no samples.
    static DecodedAudio ProbeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes);
};

}  // namespace tessarin
