// The WAV decoder on arbitrary bytes, by way of the header check that picks
// the decoder: samples that agree with the frame count, or a clean error
// naming the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string name = fuzz::FuzzAssets::Root() + "/fuzz/Input.wav";
    fuzz::ExpectCleanResult(
        [&] {
            const DecodedAudio decoded = AudioDecoder::DecodeWav(name, bytes);
            if (decoded.channels != 1 && decoded.channels != 2)
                fuzz::Unexpected("an unplayable channel count", nullptr);
            if (decoded.data.size() !=
                static_cast<std::size_t>(decoded.frames) * static_cast<std::size_t>(decoded.channels))
                fuzz::Unexpected("a sample count that disagrees with the frame count", nullptr);
        },
        true);
    return 0;
}
