// The one translation unit that compiles the Vorbis decoder; its macros stay here.
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Errors.h"

#include <stb_vorbis.h>

namespace tessarin {

namespace {

using File = std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)>;

File Open(const std::string& name, const std::vector<std::uint8_t>& bytes, DecodedAudio& out) {
    int error = 0;
    File file(stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr), stb_vorbis_close);
    if (!file)
        throw AssetError("audio clip " + name + ": not a valid Ogg Vorbis file (decoder error " +
                         std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(file.get());
    if (info.channels != 1 && info.channels != 2)
        throw AssetError("audio clip " + name + ": " + std::to_string(info.channels) +
                         " channels (mono or stereo only)");
    out.channels = info.channels;
    out.frequency = static_cast<int>(info.sample_rate);
    out.frames = static_cast<int>(stb_vorbis_stream_length_in_samples(file.get()));
    return file;
}

}  // namespace

DecodedAudio AudioDecoder::ProbeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    DecodedAudio out;
    Open(name, bytes, out);
    return out;
}

DecodedAudio AudioDecoder::DecodeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    DecodedAudio out;
    File file = Open(name, bytes, out);
    out.data.reserve(static_cast<std::size_t>(out.frames) * static_cast<std::size_t>(out.channels));
    std::vector<short> block(4096u * static_cast<std::size_t>(out.channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(file.get(), out.channels, block.data(),
                                                                    static_cast<int>(block.size()));
        if (frames <= 0) break;
        out.data.insert(out.data.end(), block.begin(), block.begin() + frames * out.channels);
    }
    if (out.data.empty()) throw AssetError("audio clip " + name + ": the Ogg Vorbis stream holds no samples");
    out.frames = static_cast<int>(out.data.size()) / out.channels;
    return out;
}

}  // namespace tessarin
