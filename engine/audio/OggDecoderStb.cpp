// Ogg Vorbis on the web build, through Debian's header-only stb_vorbis: there
// is no wasm build of libvorbisfile to link. Its sounds are packed into the
// build itself, not read from outside; the same checks of what a stream
// declares and decodes stand in front of it as on the desktop.
#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <limits>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Errors.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace tessarin {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& problem) {
    throw AssetError("audio clip " + name + ": " + problem);
}

std::string Problem(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "an unsupported Vorbis feature";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "the file ends early";
        case VORBIS_invalid_setup:
            return "broken Vorbis header";
        case VORBIS_invalid_stream:
            return "invalid stream";
        case VORBIS_missing_capture_pattern:
            return "not Vorbis audio";
        default:
            return "decoder error " + std::to_string(code);
    }
}

}  // namespace

// The decoder reads the caller's bytes in place, so they must outlive this object. `file` stays
// null until the open succeeds, and the destructor closes only a real handle.
struct OggStream::Impl {
    std::string name;
    stb_vorbis* file = nullptr;
    std::int64_t decoded = 0;
    ~Impl() {
        if (file) stb_vorbis_close(file);
    }
};

OggStream::OggStream(std::string name, const std::uint8_t* data, std::size_t size)
    : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.name = std::move(name);
    if (size == 0) Fail(impl.name, "the file is empty");
    // stb_vorbis takes the length as an int, so a larger size would be cut or turn negative in the
    // cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        Fail(impl.name, "the file is too large");
    int error = 0;
    // A failed open leaves no handle to query, so the reason comes back through `error`.
    impl.file = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
    if (!impl.file) Fail(impl.name, "not a valid Ogg Vorbis file (" + Problem(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(impl.file);
    const unsigned total = stb_vorbis_stream_length_in_samples(impl.file);
    // Zero alone is ambiguous: it is refused here only if the decoder also reports an error, and
    // otherwise goes on to CheckFormat.
    if (total == 0 && stb_vorbis_get_error(impl.file) != VORBIS__no_error)
        Fail(impl.name, "no readable length");
    CheckFormat(info.channels, static_cast<long>(info.sample_rate), total);
}

OggStream::~OggStream() = default;

const std::string& OggStream::Name() const {
    return _impl->name;
}

// Loops until `frames` are filled or the decoder gives nothing more; a smaller result means the
// end of the stream.
std::size_t OggStream::Read(std::int16_t* out, std::size_t frames) {
    Impl& impl = *_impl;
    const auto channels = static_cast<std::size_t>(_channels);
    std::size_t done = 0;
    while (done < frames) {
        // Counted in 16-bit samples over all channels, not in bytes or frames. The cap is 32768 a
        // call, so 20000 stereo frames (40000 samples) take at least two calls of up to 16384
        // frames.
        const auto room = static_cast<int>(std::min<std::size_t>((frames - done) * channels, 1u << 15));
        const int got =
            stb_vorbis_get_samples_short_interleaved(impl.file, _channels, out + done * channels, room);
        if (got <= 0) {
            // Zero frames can mean the end or damage, and only the error code tells which. Asking
            // for the code also clears it, so it is read once and kept. A call for more data
            // counts as the end, as the whole file is already in memory.
            const int error = stb_vorbis_get_error(impl.file);
            if (error != VORBIS__no_error && error != VORBIS_need_more_data)
                Fail(impl.name, "damaged audio data (" + Problem(error) + ")");
            break;
        }
        // The result is already in frames per channel, so it is not divided by the channel count.
        done += static_cast<std::size_t>(got);
        impl.decoded += got;
        CheckDecoded(impl.decoded);
    }
    return done;
}

// The clamp also keeps a negative position out of the unsigned cast, where it would become a huge
// one. Frame 0 goes through the decoder's own rewind instead of a search.
void OggStream::Seek(std::int64_t frame) {
    Impl& impl = *_impl;
    frame = std::clamp<std::int64_t>(frame, 0, _frames);
    const int sought = frame == 0 ? stb_vorbis_seek_start(impl.file)
                                  : stb_vorbis_seek(impl.file, static_cast<unsigned>(frame));
    // Unlike ov_pcm_seek, these calls return nonzero on success.
    if (!sought)
        Fail(impl.name, "cannot seek in its audio data (" + Problem(stb_vorbis_get_error(impl.file)) + ")");
    impl.decoded = frame;
}

}  // namespace tessarin

#endif
