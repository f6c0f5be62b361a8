#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <malloc.h>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator (GCC ships no header declaring it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tessarin {
namespace {

// Bytes the process has allocated and not freed, the audio library's included.
std::size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

float Peak(const std::vector<float>& samples, std::size_t from) {
    float peak = 0.0f;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

std::vector<std::uint8_t> MusicBytes() {
    std::ifstream in(Assets::PathOf("sounds/Music.ogg", ""), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The music through a loopback device at its own rate and channels, so the
// device mixes its samples through unchanged.
class AudioStreamTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioClip::ClearCache();
        _music = AudioClip::Load("sounds/Music.ogg");
        ASSERT_NE(_music, nullptr);
        ASSERT_TRUE(_music->Streamed());
        ASSERT_TRUE(AudioSystem::InitializeLoopback(_music->Frequency(), _music->Channels()));
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioSystem::Shutdown();
        AudioClip::ClearCache();
    }
    Ref<AudioSource> MakeSource(bool loop) {
        auto source = GameObject::Create("Music")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(_music);
        source->SetLoop(loop);
        return source;
    }
    // Frames of the game, each with a 60th of a second of the music's output.
    std::vector<float> Play(int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            FrameLoop::RunFrame();
            const auto block = AudioSystem::Render(_music->Frequency() / 60);
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }
    // Compares the output frame by frame with the whole decode from `from` on, wrapping at its end.
    static void ExpectTrack(const std::vector<float>& out, const std::vector<std::int16_t>& track,
                            int channels, std::int64_t from, float gain, std::size_t skipFrames) {
        const auto frames = static_cast<std::int64_t>(track.size()) / channels;
        for (std::size_t i = skipFrames * channels; i < out.size(); ++i) {
            const std::int64_t frame = (from + static_cast<std::int64_t>(i) / channels) % frames;
            const float expected =
                gain * track[frame * channels + static_cast<std::int64_t>(i) % channels] / 32768.0f;
            ASSERT_NEAR(out[i], expected, 2e-5f)
                << "output frame " << i / channels << ", track frame " << frame;
        }
    }
    std::shared_ptr<const AudioClip> _music;
};

TEST_F(AudioStreamTest, AStreamedTrackIsTheWholeDecodeSampleForSample) {
    const auto track = AudioClip::Decode("whole", MusicBytes())->Data();
    const int channels = _music->Channels();
    const auto length = static_cast<std::int64_t>(track.size()) / channels;
    ASSERT_EQ(length, _music->Samples()) << "the header's length is the decoded one";
    const int perFrame = _music->Frequency() / 60;
    // The device fades a mid-track start in (no click): compare after it.
    constexpr std::size_t kFade = 4096;
    struct Case {
        const char* name;
        std::int64_t start;
        float volume;
    };
    const Case cases[] = {
        {"from the start", 0, 1.0f},
        {"from the middle, at half volume", length / 2 + 12345, 0.5f},
        {"across the loop point, twice", length - 3 * perFrame - 7, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeSource(true);
        source->SetVolume(c.volume);
        source->SetTimeSamples(static_cast<std::int32_t>(c.start));
        source->Play();
        // Four seconds: the queue is refilled many times over.
        const auto out = Play(240);
        ExpectTrack(out, track, channels, c.start, c.volume, kFade);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_EQ(source->TimeSamples(), (c.start + 240 * perFrame) % length);
        DestroyImmediate(source->Owner());
    }
    EXPECT_TRUE(Log::Errors().empty());
}

// Frames that stop coming (a long stall) let the queue run dry; the next frame
// goes on from where it stopped, as after a pause.
TEST_F(AudioStreamTest, AStreamThatRanDryGoesOnFromWhereItStopped) {
    const auto track = AudioClip::Decode("whole", MusicBytes())->Data();
    const int channels = _music->Channels();
    auto source = MakeSource(true);
    source->Play();
    const int perFrame = _music->Frequency() / 60;
    Play(30);
    const auto stall = AudioSystem::Render(3 * _music->Frequency());  // longer than the queue holds
    const std::int32_t stopped = source->TimeSamples();
    EXPECT_TRUE(source->IsPlaying()) << "it only waits for the next frame";
    // What was queued plays to its end, then silence.
    const auto heard = static_cast<std::size_t>(stopped - 30 * perFrame) * channels;
    ASSERT_GT(heard, 0u);
    ASSERT_LT(heard, stall.size());
    ExpectTrack({stall.begin(), stall.begin() + static_cast<std::ptrdiff_t>(heard)}, track, channels,
                30 * perFrame, 1.0f, 0);
    EXPECT_LT(Peak(stall, heard), 1e-6f) << "silent while dry";
    const auto out = Play(120);
    ExpectTrack(out, track, channels, stopped, 1.0f, 0);
    EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(AudioStreamTest, AStreamEndsAtTheTrackEndUnlessLoopingAndSurvivesANewDevice) {
    auto source = MakeSource(false);
    source->SetTimeSamples(_music->Samples() - _music->Frequency() / 2);
    source->Play();
    Play(25);
    EXPECT_TRUE(source->IsPlaying());
    Play(10);
    EXPECT_FALSE(source->IsPlaying()) << "half a second later the track has ended";
    EXPECT_LT(AudioSystem::Render(512).back(), 1e-6f);

    source->SetLoop(true);
    source->Play();
    Play(5);
    ASSERT_TRUE(source->IsPlaying());
    ASSERT_TRUE(AudioSystem::InitializeLoopback(_music->Frequency(), _music->Channels()));
    EXPECT_FALSE(source->IsPlaying()) << "playback ends with its device";
    Play(2);
    source->Play();
    const auto out = Play(60);
    const auto track = AudioClip::Decode("whole", MusicBytes())->Data();
    ExpectTrack(out, track, _music->Channels(), 0, 1.0f, 0);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_LT(std::fabs(AudioSystem::Render(512).back()), 1e-6f);
    EXPECT_TRUE(Log::Errors().empty());
}

// Neither the whole decoded track nor a whole device copy of it is ever made:
// the clip holds the file's bytes, a source a few blocks.
TEST_F(AudioStreamTest, PlayingTheMusicHoldsAFractionOfItsDecodedSize) {
    AudioClip::ClearCache();
    _music.reset();
    const std::size_t before = AllocatedBytes();
    _music = AudioClip::Load("sounds/Music.ogg");
    auto source = MakeSource(true);
    source->Play();
    std::size_t peak = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Play(1);
        peak = std::max(peak, AllocatedBytes() - std::min(before, AllocatedBytes()));
    }
    ASSERT_TRUE(source->IsPlaying());
    const std::size_t decoded = static_cast<std::size_t>(_music->Samples()) * _music->Channels() * 2;
    EXPECT_GT(decoded, 10u << 20);
    EXPECT_LT(peak, decoded / 8) << "held " << peak << " bytes against " << decoded << " decoded";
}

}  // namespace
}  // namespace tessarin
