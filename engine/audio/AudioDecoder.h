#pragma once
// Turns sound files into 16-bit PCM. Failures throw AssetError naming the file.

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin {

struct DecodedAudio {
    std::vector<std::int16_t> data;  // interleaved
    int channels = 0;
    int frequency = 0;
    int frames = 0;  // per channel; from the header when only probed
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
