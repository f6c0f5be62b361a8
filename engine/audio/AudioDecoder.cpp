/*
 * Turns whole WAV or Ogg Vorbis files into interleaved 16-bit samples, and holds the limits that
 * both formats must pass. Decode picks the format by the leading bytes; WAV is walked chunk by
 * chunk here, while Ogg goes through an OggStream that is read in blocks until it returns 0.
 * Problems found here end in Fail, which throws, so code after a check can rely on it. The limits
 * on rate and duration keep frame counts within an int: 600 seconds at 384000 Hz is 230400000
 * frames.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Errors.h"

namespace tessarin {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& problem) {
    throw AssetError("audio clip " + name + ": " + problem);
}

// The length is tested before memcmp, so a file too short for the tag gives false and is not read
// past its end.
bool StartsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    const std::size_t length = std::strlen(tag);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, tag, length) == 0;
}

std::uint32_t U16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Full scale is 32767 both ways, so -1.0 becomes -32767 and 0.5 becomes 16384. A NaN would pass
// through the clamp, so ReadSample replaces non-finite values with 0 first.
std::int16_t FromFloat(double value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// One sample of the data chunk as a 16-bit value.
std::int16_t ReadSample(const std::uint8_t* p, int bits, bool isFloat) {
    if (isFloat) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return FromFloat(std::isfinite(f) ? f : 0.0);
        }
        double d;
        std::memcpy(&d, p, 8);
        return FromFloat(std::isfinite(d) ? d : 0.0);
    }
    switch (bits) {
        case 8:
            // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768 and 255 becomes 32512.
            return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        case 16:
            return static_cast<std::int16_t>(U16(p));
        case 24:
            // Skips the lowest byte and keeps the upper two: the hex bytes 56 34 12 read as
            // 0x1234.
            return static_cast<std::int16_t>(U16(p + 1));
        default:
            return static_cast<std::int16_t>(U16(p + 2));  // 32-bit integer
    }
}

}  // namespace

DecodedAudio AudioDecoder::Decode(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    if (StartsWith(bytes, 0, "OggS")) return DecodeOgg(name, bytes);
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) return DecodeWav(name, bytes);
    if (bytes.empty()) Fail(name, "the file is empty");
    Fail(name, "neither an Ogg Vorbis nor a WAV file");
}

DecodedAudio AudioDecoder::DecodeWav(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    if (!StartsWith(bytes, 0, "RIFF") || !StartsWith(bytes, 8, "WAVE")) Fail(name, "not a WAV file");
    int format = 0, channels = 0, frequency = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // The format and data chunks may come in either order, so their values are gathered here and
    // judged after the loop. Each pass needs a complete 8-byte chunk header.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::size_t declared = U32(chunk + 4);
        const std::size_t available = bytes.size() - at - 8;
        const std::size_t size = std::min(declared, available);  // writers that stream leave sizes unset
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) Fail(name, "its format chunk is too short");
            format = static_cast<int>(U16(chunk + 8));
            channels = static_cast<int>(U16(chunk + 10));
            // A rate above the int range turns negative and fails the range check below.
            frequency = static_cast<int>(U32(chunk + 12));
            bits = static_cast<int>(U16(chunk + 22));
            // 0xFFFE marks the extensible format, whose real encoding is in the first two bytes of
            // the subformat field, 24 bytes into the chunk body.
            if (format == 0xFFFE && size >= 40) format = static_cast<int>(U16(chunk + 8 + 24));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunk bodies are padded to an even length that the size leaves out: a 5-byte body moves
        // on 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (format == 0) Fail(name, "WAV file without a format chunk");
    if (!data) Fail(name, "WAV file without a data chunk");
    const bool isFloat = format == 3;
    if (format != 1 && !isFloat)
        Fail(name, "unsupported WAV encoding " + std::to_string(format) + " (PCM or float only)");
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        Fail(name, "unsupported WAV sample size of " + std::to_string(bits) + " bits");
    if (channels != 1 && channels != 2)
        Fail(name, std::to_string(channels) + " channels (mono or stereo only)");
    if (frequency < kMinFrequency || frequency > kMaxFrequency)
        Fail(name, "implausible sample rate " + std::to_string(frequency));

    const std::size_t frameBytes = static_cast<std::size_t>(bits / 8) * static_cast<std::size_t>(channels);
    // A trailing partial frame is dropped by the division: 10 bytes of 16-bit stereo, at 4 bytes a
    // frame, give 2 frames. The checks above keep frameBytes from being zero.
    const std::size_t frames = dataSize / frameBytes;
    if (frames == 0) Fail(name, "the WAV file holds no samples");
    if (static_cast<std::int64_t>(frames) > MaxFrames(frequency))
        Fail(name, "lasts " + std::to_string(frames / static_cast<std::size_t>(frequency)) +
                       " seconds, more than the " + std::to_string(kMaxSeconds) + " a sound may last");
    DecodedAudio out;
    out.channels = channels;
    out.frequency = frequency;
    out.frames = static_cast<int>(frames);
    out.data.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < out.data.size(); ++i)
        out.data[i] = ReadSample(data + i * static_cast<std::size_t>(bits / 8), bits, isFloat);
    return out;
}

void OggStream::CheckFormat(int channels, long rate, std::int64_t total) {
    const std::string& name = Name();
    if (channels != 1 && channels != 2)
        Fail(name, std::to_string(channels) + " channels (mono or stereo only)");
    // The rate must pass before it is used as a divisor and as the base of the length limit.
    if (rate < kMinFrequency || rate > kMaxFrequency)
        Fail(name, "implausible sample rate " + std::to_string(rate));
    _channels = channels;
    _frequency = static_cast<int>(rate);
    if (total == 0) Fail(name, "the Ogg Vorbis stream holds no samples");
    if (total > MaxFrames(_frequency))
        Fail(name, "declares " + std::to_string(total / _frequency) + " seconds, more than the " +
                       std::to_string(kMaxSeconds) + " a sound may last");
    _frames = static_cast<int>(total);
}

// The header's length is only a claim, so a count of decoded frames is held to the same limit;
// exactly 600 seconds still passes.
void OggStream::CheckDecoded(std::int64_t frames) const {
    if (frames > MaxFrames(_frequency))
        Fail(Name(), "decodes to more than the " + std::to_string(kMaxSeconds) + " seconds a sound may last");
}

// Opening the stream reads and checks the headers; Read is not called, so data stays empty and
// frames is the declared length.
DecodedAudio AudioDecoder::ProbeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const OggStream stream(name, bytes.data(), bytes.size());
    DecodedAudio out;
    out.channels = stream.Channels();
    out.frequency = stream.Frequency();
    out.frames = stream.Frames();
    return out;
}

DecodedAudio AudioDecoder::DecodeOgg(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    OggStream stream(name, bytes.data(), bytes.size());
    DecodedAudio out;
    out.channels = stream.Channels();
    out.frequency = stream.Frequency();
    const auto channels = static_cast<std::size_t>(out.channels);
    // The declared length is only a hint: reserve no more than the bytes could hold.
    out.data.reserve(std::min<std::size_t>(static_cast<std::size_t>(stream.Frames()), bytes.size() * 32) *
                     channels);
    std::vector<std::int16_t> block(4096 * channels);
    std::size_t frames = 0;
    while (const std::size_t got = stream.Read(block.data(), 4096)) {
        out.data.insert(out.data.end(), block.begin(),
                        block.begin() + static_cast<std::ptrdiff_t>(got * channels));
        frames += got;
    }
    if (frames == 0) Fail(name, "the Ogg Vorbis stream holds no samples");
    // The count of frames read replaces the declared one, so frames and data agree.
    out.frames = static_cast<int>(frames);
    return out;
}

}  // namespace tessarin
