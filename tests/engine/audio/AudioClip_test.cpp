/*
 * Checks that sound files are decoded to 16-bit samples, or refused with a reason. Most cases
 * build a WAV in memory with Wav and Bytes and pass it to AudioClip::Decode, which throws an
 * AssetError for bad input. The last two tests write files under a temporary root and use
 * AudioClip::Load, which logs the problem and returns null instead. Load also remembers its
 * results, so the fixture clears the cache before and after each test.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// A WAV file: header fields as given, then the raw data bytes.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits,
                              const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    // WAV numbers are little-endian: 8000 in two bytes becomes 40 1F.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    tag("WAVE");
    tag("LIST");  // a chunk the decoder must skip
    put(3, 4);
    // tag copies four bytes, so the literal's closing zero serves as the pad byte. RIFF chunks
    // start at even offsets; a decoder that skipped only the declared 3 bytes would look for the
    // next tag one byte too early.
    tag("abc");  // odd size, then the pad byte
    tag("fmt ");
    put(16, 4);
    put(static_cast<std::uint32_t>(format), 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second: 22050 * 2 * 16 / 8 = 88200 for the stereo case. The next field is the size
    // of one sample across the channels, there 4.
    put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    tag("data");
    put(static_cast<std::uint32_t>(data.size()), 4);
    for (std::uint8_t byte : data) out.push_back(byte);
    return out;
}

// Copies the values as they lie in memory, so the bytes match the little-endian WAV layout only on
// a little-endian machine.
template <typename T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out(values.size() * sizeof(T));
    std::memcpy(out.data(), std::data(values), out.size());
    return out;
}

// Creates the folder but leaves the Assets root alone: a test that loads by path calls
// SetRoot(_root) itself, and TearDown resets it either way.
class AudioClipTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioClip::ClearCache();
        _root = std::filesystem::temp_directory_path() / ("tessarin-clips-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_root / "sounds");
    }
    void TearDown() override {
        Assets::SetRoot({});
        AudioClip::ClearCache();
        std::filesystem::remove_all(_root);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(_root / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path _root;
};

TEST_F(AudioClipTest, DecodesEveryCommonWavEncoding) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int channels;
        std::vector<std::int16_t> expected;
    };
    // 8-bit samples are unsigned around 128: (255 - 128) * 256 = 32512 and (0 - 128) * 256 =
    // -32768. The 24- and 32-bit ones keep their top 16 bits, so 0x12345678 becomes 0x1234 and
    // -65536 becomes -1. Floats are scaled by 32767 and rounded, 0.25 giving 8191.75 and so 8192,
    // and 2.0 is held at 32767.
    const Case cases[] = {
        {"8-bit", Wav(1, 1, 8000, 8, {128, 255, 0}), 1, {0, 32512, -32768}},
        {"16-bit stereo",
         Wav(1, 2, 22050, 16, Bytes<std::int16_t>({100, -100, 32767, -32768})),
         2,
         {100, -100, 32767, -32768}},
        {"24-bit", Wav(1, 1, 44100, 24, {0x00, 0x34, 0x12, 0x00, 0x00, 0x80}), 1, {0x1234, -32768}},
        {"32-bit", Wav(1, 1, 44100, 32, Bytes<std::int32_t>({0x12345678, -65536})), 1, {0x1234, -1}},
        {"float", Wav(3, 1, 48000, 32, Bytes<float>({0.5f, -1.0f, 2.0f})), 1, {16384, -32767, 32767}},
        {"double", Wav(3, 1, 48000, 64, Bytes<double>({0.25, -0.5})), 1, {8192, -16384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::Decode(c.what, c.file);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Data(), c.expected);
        // Samples counts per channel, while Data holds all channels interleaved: four stereo
        // values are 2 samples.
        EXPECT_EQ(clip->Samples(), static_cast<int>(c.expected.size()) / c.channels);
    }
}

TEST_F(AudioClipTest, RefusesFilesItCannotPlayWithTheReason) {
    std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S'};
    // The tag makes the decoder take this for Ogg; the 196 bytes of 7 after it then have to fail
    // as Vorbis.
    ogg.resize(200, 7);
    const std::vector<std::uint8_t> empty = Wav(1, 1, 8000, 16, {});
    // With no samples the file ends in the data chunk's tag and size, 8 bytes. Cutting them off
    // separates "no data chunk" from the empty chunk in `empty`, which has its own message.
    const std::vector<std::uint8_t> noData(empty.begin(), empty.end() - 8);  // without the data chunk header
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{}, "the file is empty"},
        {{'h', 'e', 'l', 'l', 'o'}, "neither an Ogg Vorbis nor a WAV file"},
        {ogg, "not a valid Ogg Vorbis file"},
        {Wav(2, 1, 8000, 4, {1, 2}), "unsupported WAV encoding 2"},
        {Wav(1, 6, 8000, 16, {0, 0}), "6 channels"},
        {Wav(1, 1, 8000, 12, {0, 0}), "12 bits"},
        {Wav(1, 1, 8000, 16, {}), "holds no samples"},
        {noData, "without a data chunk"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        try {
            AudioClip::Decode("sounds/Bad.wav", bytes);
            // Reached only if Decode didn't throw. It is a non-fatal failure, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find("sounds/Bad.wav"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

TEST_F(AudioClipTest, ABadFileIsReportedOnceAndLeavesTheSoundSilent) {
    Assets::SetRoot(_root);
    Write("Broken.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
    // Each path is asked for twice but may be logged once, so a failed load has to be remembered
    // as well. Two errors are left, in the order of the first requests.
    for (const char* path :
         {"sounds/Missing.ogg", "sounds/Broken.ogg", "sounds/Missing.ogg", "sounds/Broken.ogg"})
        EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
    const auto errors = Log::Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find((_root / "sounds/Missing.ogg").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("cannot open"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Broken.ogg"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("not a valid Ogg Vorbis file"), std::string::npos) << errors[1];
}

TEST_F(AudioClipTest, LoadsByResourcePathAndSharesTheClip) {
    Assets::SetRoot(_root);
    Write("Beep.wav", Wav(1, 1, 16000, 16, Bytes<std::int16_t>({1, 2, 3, 4})));
    auto clip = AudioClip::Load("sounds/Beep");
    ASSERT_NE(clip, nullptr) << "a path without an extension finds the WAV";
    EXPECT_EQ(clip->Frequency(), 16000);
    // Four samples at 16000 a second last 0.00025 s.
    EXPECT_FLOAT_EQ(clip->Length(), 4.0f / 16000.0f);
    // Compares pointers: the second load must return the same clip, not an equal copy.
    EXPECT_EQ(AudioClip::Load("sounds/Beep"), clip);
    EXPECT_TRUE(Log::Errors().empty());
}

}  // namespace
}  // namespace tessarin
