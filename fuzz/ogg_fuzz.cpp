// The Ogg Vorbis decoder on arbitrary bytes: the header probe the clip loader
// runs first, then the whole decode. Either gives samples that agree with the
// header or a clean error naming the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "fuzz/FuzzAssets.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string name = fuzz::FuzzAssets::Root() + "/fuzz/Input.ogg";
    fuzz::ExpectCleanResult(
        [&] {
            const DecodedAudio header = AudioDecoder::ProbeOgg(name, bytes);
            if (header.channels != 1 && header.channels != 2)
                fuzz::Unexpected("a probe with an unplayable channel count", nullptr);
            const DecodedAudio decoded = AudioDecoder::DecodeOgg(name, bytes);
            if (decoded.channels != header.channels || decoded.frequency != header.frequency)
                fuzz::Unexpected("a decode that disagrees with its probe", nullptr);
            if (decoded.data.size() !=
                static_cast<std::size_t>(decoded.frames) * static_cast<std::size_t>(decoded.channels))
                fuzz::Unexpected("a sample count that disagrees with the frame count", nullptr);
        },
        true);
    return 0;
}
