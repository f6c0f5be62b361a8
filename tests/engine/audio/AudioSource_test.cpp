/*
 * Plays generated tones and two sound files through an AudioSource and measures what a loopback
 * device puts out. The tests build their sources with MakeSource, which finishes configuring the
 * component before its object becomes active. Playback advances by the frames a test pulls from
 * the device, so positions, clip ends and levels can be checked exactly. The stereo fixture reuses
 * the same setup with two interleaved channels to measure panning.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

class AudioSourceTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
    }
    // Adding a component to an active object runs its creation and enable handlers inside
    // AddComponent, before a caller could set a clip. The object therefore stays inactive until
    // the clip and the play-on-awake flag are in place, and is activated last.
    static Ref<AudioSource> MakeSource(std::shared_ptr<const AudioClip> clip, bool playOnAwake = false) {
        auto object = GameObject::Create("Source");
        object->SetActive(false);
        auto source = object->AddComponent<AudioSource>();
        source->SetClip(std::move(clip));
        source->SetPlayOnAwake(playOnAwake);
        object->SetActive(true);
        return source;
    }
};

TEST_F(AudioSourceTest, OutputLevelFollowsTheVolume) {
    // The RMS of a sine is its amplitude over the square root of two: 0.5 gives about 0.354, so
    // volume 0.25 must measure about 0.088.
    const double fullRms = 0.5 / std::sqrt(2.0);  // a sine at half scale
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        SCOPED_TRACE(volume);
        auto source = MakeSource(Tone(1000.0, 0.5, 0.5));
        source->SetVolume(volume);
        source->Play();
        const auto out = Render(kRate / 10);
        EXPECT_NEAR(Rms(out), fullRms * volume, 0.002);
        source->Stop();
        EXPECT_LT(Rms(Render(480), 100), 1e-4) << "stopped sources are silent";
    }
}

TEST_F(AudioSourceTest, PlaysTheClipSamplesFromThePositionSetWhileStopped) {
    auto clip = Tone(440.0, 1.0, 0.8);
    auto source = MakeSource(clip);
    source->SetTimeSamples(12345);
    EXPECT_EQ(source->TimeSamples(), 12345);
    source->Play();
    const auto out = Render(8192);
    // The device fades in a source that starts mid-clip (no click), so compare after that.
    EXPECT_LT(std::fabs(out[0]), 0.01f);
    // The last frame compared is 12345 + 8191 = 20536, well inside the one-second clip, so no end
    // or wrap is involved. Dividing by 32768 brings the 16-bit samples to the float range of the
    // output.
    for (std::size_t i = 4096; i < out.size(); ++i)
        ASSERT_NEAR(out[i], clip->Data()[12345 + i] / 32768.0f, 1e-3f) << "sample " << i;
    EXPECT_EQ(source->TimeSamples(), 12345 + 8192);
    // Play again starts over from the beginning.
    source->Play();
    Render(100);
    EXPECT_EQ(source->TimeSamples(), 100);
}

TEST_F(AudioSourceTest, EndsAtTheClipEndUnlessLooping) {
    auto source = MakeSource(Tone(500.0, 0.1));  // 4800 frames
    source->Play();
    Render(4000);
    EXPECT_TRUE(source->IsPlaying());
    Render(1000);
    EXPECT_FALSE(source->IsPlaying());

    source->SetLoop(true);
    source->Play();
    // These 5100 frames cover the clip once and 300 frames of the second round, so the position
    // reads 300 and not 5100.
    Render(4800 + 300);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->TimeSamples(), 300) << "a looping source wraps to the start";
}

TEST_F(AudioSourceTest, PitchScalesFrequencyAndDuration) {
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        auto source = MakeSource(Tone(1000.0, 0.2));  // 9600 frames
        source->SetPitch(pitch);
        source->Play();
        // Pitch divides the duration: 19200 frames at 0.5 and 4800 at 2. The first render stops
        // 480 frames short of that and the second runs 480 past it, so the end must fall between
        // the two.
        const int expectedFrames = static_cast<int>(9600 / pitch);
        const auto out = Render(expectedFrames - 480);
        EXPECT_NEAR(Frequency(out, 480, out.size()), 1000.0 * pitch, 25.0 * pitch);
        EXPECT_TRUE(source->IsPlaying());
        Render(960);
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
    auto first = Tone(600.0, 0.5);
    auto source = MakeSource(first);
    source->Play();
    Render(480);
    source->SetClip(first);
    EXPECT_TRUE(source->IsPlaying()) << "the same clip changes nothing";
    source->SetClip(Tone(800.0, 0.5));
    EXPECT_FALSE(source->IsPlaying());
    // A null clip is accepted and leaves the source empty; Play then has no effect.
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "without a clip nothing plays";
    EXPECT_LT(Peak(Render(480)), 1e-6f);
}

TEST_F(AudioSourceTest, PlaysOnCreationAndStopsWhenDisabled) {
    auto source = MakeSource(Tone(700.0, 0.5), true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(Rms(Render(960)), 0.3);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "a disabled source does not play";
    ASSERT_FALSE(Log::Entries().empty());
    EXPECT_NE(Log::Entries().back().message.find("disabled"), std::string::npos) << "and says why";
    auto quiet = MakeSource(Tone(700.0, 0.5), false);
    EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, KeepsWorkingAcrossADeviceChange) {
    auto source = MakeSource(Tone(900.0, 0.5));
    source->SetVolume(0.5f);
    source->Play();
    Render(480);
    // Initializing again replaces the device while the source lives on. The source must drop its
    // playing state but keep its clip and volume, since the Play below sets neither again.
    ASSERT_TRUE(AudioSystem::InitializeLoopback(kRate, 1));
    EXPECT_FALSE(source->IsPlaying()) << "playback ends with its device";
    source->Play();
    EXPECT_NEAR(Rms(Render(4800)), 0.5 * 0.5 / std::sqrt(2.0), 0.002) << "settings survive the change";
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceSilencesIt) {
    auto source = MakeSource(Tone(900.0, 0.5));
    source->Play();
    Render(480);
    // Unlike the queued Destroy, this takes effect without running a frame, so the very next block
    // must be silent.
    DestroyImmediate(source->Owner());
    EXPECT_LT(Peak(Render(480)), 1e-6f);
}

// The device holds a loaded clip's samples, so the clip drops its own copy;
// a new device (or a look at the samples) decodes the file again. A long one
// (the music) is streamed and never held whole at all.
TEST_F(AudioSourceTest, ALoadedClipKeepsNoCopyOfWhatTheDeviceHolds) {
    for (const char* file : {"sounds/ButtonClick.ogg", "sounds/Music.ogg"}) {
        SCOPED_TRACE(file);
        std::ifstream in(Assets::PathOf(file, ""), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        // The decoded clip is a temporary that ends with this statement, so auto keeps a separate
        // copy of its samples as the reference.
        const auto decoded = AudioClip::Decode("again", bytes)->Data();
        auto clip = AudioClip::Load(file);
        ASSERT_NE(clip, nullptr);
        const bool music = std::string(file) == "sounds/Music.ogg";
        EXPECT_EQ(clip->Streamed(), music);
        if (music) {
            EXPECT_GE(clip->Length(), AudioClip::kStreamSeconds) << "known from the header at once";
        }
        // The same clip plays on two devices in turn; the second pass shows that a clip which gave
        // up its samples can supply them again.
        for (int device = 0; device < 2; ++device) {
            SCOPED_TRACE(device);
            if (device == 1) {  // the old device and its buffers are gone
                // The source of the first pass is removed before its device shuts down; the name
                // is the one MakeSource gives.
                DestroyImmediate(*FindGameObject("Source"));
                AudioSystem::Shutdown();
                ASSERT_TRUE(AudioSystem::InitializeLoopback(kRate, Channels()));
            }
            auto source = MakeSource(clip);
            source->Play();
            EXPECT_TRUE(source->IsPlaying()) << "at once";
            EXPECT_GT(Peak(Play(6)), 0.01) << "heard";
            EXPECT_FALSE(clip->HoldsSamples()) << "only the device holds the samples";
        }
        // This comes after the loop because asking for the samples makes the clip hold them again,
        // which would upset the HoldsSamples check above.
        EXPECT_EQ(clip->Data(), decoded) << "decoded again, the same samples";
        EXPECT_EQ(clip->Samples(), static_cast<int>(clip->Data().size()) / clip->Channels());
        EXPECT_TRUE(clip->HoldsSamples());
    }
    EXPECT_TRUE(Log::Errors().empty());
}

// Overriding Channels() is enough to switch the inherited setup to stereo, where the left sample
// of each frame comes first.
class StereoAudioSourceTest : public AudioSourceTest {
protected:
    int Channels() const override { return 2; }
};

TEST_F(StereoAudioSourceTest, A2DSourceIsCentredWhereverItStands) {
    auto source = MakeSource(Tone(1000.0, 0.5));
    source->GetTransform().SetPosition({30.0f, 0.0f, 5.0f});
    source->Play();
    const auto out = Render(4800);
    std::vector<float> left, right;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    EXPECT_GT(Rms(left), 0.2);
    EXPECT_NEAR(Rms(left), Rms(right), 1e-4);
}

TEST_F(StereoAudioSourceTest, ASpatialSourceIsHeardFromItsSide) {
    auto source = MakeSource(Tone(1000.0, 0.5));
    source->SetSpatial(true);
    source->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});  // to the listener's right
    source->Play();
    Play(2);
    const auto out = Render(4800);
    double left = 0, right = 0;
    // Sums of squares compare energy, and both sides have equally many samples, so no averaging is
    // needed. Twice the energy is about 1.4 times the amplitude.
    for (std::size_t i = 0; i < out.size(); i += 2) {
        left += out[i] * out[i];
        right += out[i + 1] * out[i + 1];
    }
    EXPECT_GT(right, left * 2.0);

    // Heard from a listener standing further right, the same source is on the left.
    auto ears = GameObject::Create("Ears");
    // With the source at x = 3 and the listener at x = 6, the source now lies 3 units to the left.
    ears->GetTransform().SetPosition({6.0f, 0.0f, 0.0f});
    ears->AddComponent<AudioListener>();
    Play(2);
    const auto moved = Render(4800);
    left = right = 0;
    for (std::size_t i = 0; i < moved.size(); i += 2) {
        left += moved[i] * moved[i];
        right += moved[i + 1] * moved[i + 1];
    }
    EXPECT_GT(left, right * 2.0);
}

}  // namespace
}  // namespace tessarin
