// Ogg Vorbis through libvorbisfile, reading from memory. The reference
// decoder checks every header field and packet against the bytes it has, so
// a damaged file ends in an error code, never in a wild read. The web build
// has no libvorbisfile and decodes with stb_vorbis (OggDecoderStb.cpp).
#ifndef __EMSCRIPTEN__
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioDecoder.h"
#include "engine/core/Errors.h"

namespace tessarin {

namespace {

// Callers rely on this not returning: the constructor uses `info` right after its null test.
[[noreturn]] void Fail(const std::string& name, const std::string& problem) {
    throw AssetError("audio clip " + name + ": " + problem);
}

// A read position over bytes that belong to the caller, who must keep them alive as long as the
// stream. `at` stays between 0 and `size`, which the subtraction in ReadSource needs.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// Follows fread: only whole items are copied and their number is returned. With 100 bytes left, a
// request for 8500 items of size 1 yields 100, and the next yields 0, the end of the data.
// Dividing the remainder by `size` avoids a product that could overflow.
std::size_t ReadSource(void* into, std::size_t size, std::size_t count, void* opaque) {
    auto& source = *static_cast<Source*>(opaque);
    if (size == 0) return 0;
    const std::size_t items = std::min(count, (source.size - source.at) / size);
    std::memcpy(into, source.data + source.at, items * size);
    source.at += items * size;
    return items;
}

// Follows fseek, returning 0 or -1. The bounds are tested before base and offset are added, so a
// huge offset cannot overflow. With 100 bytes, -20 from the end lands on 80, while +1 from the end
// is refused and leaves the position alone. Landing exactly on the end is allowed.
int SeekSource(void* opaque, ogg_int64_t offset, int whence) {
    auto& source = *static_cast<Source*>(opaque);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(source.at)
                                                  : static_cast<ogg_int64_t>(source.size);
    if (offset < -base || offset > static_cast<ogg_int64_t>(source.size) - base) return -1;
    source.at = static_cast<std::size_t>(base + offset);
    return 0;
}

// The library finds the size of the data by seeking to the end and asking for the position here.
long TellSource(void* opaque) {
    return static_cast<long>(static_cast<Source*>(opaque)->at);
}

std::string Problem(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not Vorbis audio";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "broken Vorbis header";
        case OV_EFAULT:
            return "decoder fault";
        case OV_EBADLINK:
            return "broken stream link";
        case OV_EINVAL:
            return "invalid stream";
        case OV_HOLE:
            return "gap in the data";
        default:
            return "decoder error " + std::to_string(code);
    }
}

}  // namespace

// `file` keeps a pointer to `source`, so this object must not move once opened; holding it through
// a unique_ptr keeps its address fixed.
struct OggStream::Impl {
    std::string name;
    Source source;
    OggVorbis_File file{};
    // Set only after a successful open, so ov_clear runs just for a file that was really opened.
    bool open = false;
    // Current position in frames: Read adds to it and hands it to CheckDecoded, Seek sets it anew.
    std::int64_t decoded = 0;
    ~Impl() {
        if (open) ov_clear(&file);
    }
};

// A failure throws from here. By then `_impl` is built, so its destructor still runs and clears an
// opened file.
OggStream::OggStream(std::string name, const std::uint8_t* data, std::size_t size)
    : _impl(std::make_unique<Impl>()) {
    Impl& impl = *_impl;
    impl.name = std::move(name);
    impl.source = {data, size, 0};
    if (size == 0) Fail(impl.name, "the file is empty");
    // The close callback is null because the bytes belong to the caller and there is nothing to
    // close.
    const ov_callbacks callbacks{ReadSource, SeekSource, nullptr, TellSource};
    const int opened = ov_open_callbacks(&impl.source, &impl.file, nullptr, 0, callbacks);
    if (opened != 0) Fail(impl.name, "not a valid Ogg Vorbis file (" + Problem(opened) + ")");
    impl.open = true;
    const vorbis_info* info = ov_info(&impl.file, -1);
    if (!info) Fail(impl.name, "not a valid Ogg Vorbis file (no stream header)");
    // Every link of a chained file must play as the first does.
    for (int link = 1; link < ov_streams(&impl.file); ++link) {
        const vorbis_info* other = ov_info(&impl.file, link);
        if (!other || other->channels != info->channels || other->rate != info->rate)
            Fail(impl.name, "its chained streams differ in channels or sample rate");
    }
    // Link -1 asks for the length of all links together; a negative result is an error code, not a
    // length.
    const ogg_int64_t total = ov_pcm_total(&impl.file, -1);
    if (total < 0) Fail(impl.name, "no readable length (" + Problem(static_cast<int>(total)) + ")");
    CheckFormat(info->channels, info->rate, total);
}

OggStream::~OggStream() = default;

const std::string& OggStream::Name() const {
    return _impl->name;
}

// Keeps asking until `frames` are filled, since ov_read may return far less than the room offered.
// A result below `frames` means the stream has ended; damage throws.
std::size_t OggStream::Read(std::int16_t* out, std::size_t frames) {
    Impl& impl = *_impl;
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(_channels);
    std::size_t done = 0;
    while (done < frames) {
        int link = 0;
        // In bytes, at most 65536 a call, so the cast to int cannot overflow. In stereo a frame
        // takes 4 bytes: 20000 frames would need 80000, so the loop goes round again.
        const auto room = static_cast<int>(std::min<std::size_t>((frames - done) * frameBytes, 1u << 16));
        // The 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the type of `out` on
        // a little-endian machine.
        const long got =
            ov_read(&impl.file, reinterpret_cast<char*>(out + done * static_cast<std::size_t>(_channels)),
                    room, 0, 2, 1, &link);
        if (got == OV_HOLE) continue;  // a lost page: the decoder resynchronises on the next one
        if (got < 0) Fail(impl.name, "damaged audio data (" + Problem(static_cast<int>(got)) + ")");
        if (got == 0) break;
        // ov_read counts bytes over all channels: 4096 bytes in stereo are 1024 frames.
        done += static_cast<std::size_t>(got) / frameBytes;
        impl.decoded += got / static_cast<long>(frameBytes);
        CheckDecoded(impl.decoded);
    }
    return done;
}

// A position outside the stream is clamped to its start or end. `decoded` moves only after the
// seek has succeeded, so the count Read goes on from matches the decoder's position.
void OggStream::Seek(std::int64_t frame) {
    Impl& impl = *_impl;
    frame = std::clamp<std::int64_t>(frame, 0, _frames);
    // Sample-exact: the decoder overlaps the packet before the position, as reading through would.
    const int sought = ov_pcm_seek(&impl.file, frame);
    if (sought != 0) Fail(impl.name, "cannot seek in its audio data (" + Problem(sought) + ")");
    impl.decoded = frame;
}

}  // namespace tessarin
#endif
