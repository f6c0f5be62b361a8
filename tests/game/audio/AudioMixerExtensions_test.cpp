/*
 * Checks that SetLogFloat turns a linear volume into decibels and stores it under the given mixer
 * parameter. One test reads the stored value back, another measures the sound rendered through a
 * mixer group, and the last passes no mixer at all. The tests share a fixture that loads the mixer
 * and clears both volume parameters before the audio teardown, so no test leaves a volume behind.
 */
#include "game/audio/AudioMixerExtensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

class AudioMixerExtensionsTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
        _mixer = AudioMixer::Load("Tessarin/Audio/Mixer");
    }
    void TearDown() override {
        _mixer->ClearFloat("MusicVolume");
        _mixer->ClearFloat("SfxVolume");
        AudioLoopbackTest::TearDown();
    }
    float Decibels(const std::string& name) const {
        // Starts as NaN so that a failed read cannot pass for a real volume: NaN fails both the
        // finite check and the comparison.
        float value = NAN;
        EXPECT_TRUE(_mixer->GetFloat(name, value));
        return value;
    }
    std::shared_ptr<AudioMixer> _mixer;
};

TEST_F(AudioMixerExtensionsTest, ConvertsLinearVolumesToDecibels) {
    // The rule is 20 x log10(linear), so 0.5 gives -6.0206. Zero and negative volumes have no
    // finite logarithm and get the floor of -897 instead.
    const std::pair<float, float> cases[] = {
        {1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.01f, -40.0f}, {0.0f, -897.0f}, {-1.0f, -897.0f},
    };
    for (const auto& [linear, decibels] : cases) {
        SCOPED_TRACE(linear);
        AudioMixerExtensions::SetLogFloat(_mixer, "MusicVolume", linear);
        const float set = Decibels("MusicVolume");
        EXPECT_TRUE(std::isfinite(set)) << "never minus infinity";
        EXPECT_NEAR(set, decibels, decibels < -800 ? 0.5f : 0.001f);
    }
}

TEST_F(AudioMixerExtensionsTest, TheVolumeIsHeardOnTheGroupItNames) {
    auto source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->SetClip(Tone(440, 2.0));
    source->SetOutputAudioMixerGroup(_mixer->FindGroup("Music"));
    source->Play();
    const double full = Rms(Render(4800));
    // A sine's RMS is its peak divided by the square root of 2, so a peak of 0.5 gives about
    // 0.354.
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.002) << "1 leaves the sound unchanged";

    AudioMixerExtensions::SetLogFloat(_mixer, "SfxVolume", 0.0f);
    EXPECT_NEAR(Rms(Render(4800)), full, 0.002) << "the other group's volume does not touch it";
    AudioMixerExtensions::SetLogFloat(_mixer, "MusicVolume", 0.5f);
    // This stretch is thrown away so that the change of volume has settled before the level is
    // measured.
    Render(2400);
    EXPECT_NEAR(Rms(Render(4800)), full / 2, 0.002);
    AudioMixerExtensions::SetLogFloat(_mixer, "MusicVolume", 0.0f);
    Render(2400);
    // -897 dB is a gain of about 1e-45, too small to leave anything in the samples, so the
    // comparison can be exact.
    EXPECT_EQ(Peak(Render(4800)), 0.0f) << "silent at 0";
}

TEST_F(AudioMixerExtensionsTest, WithoutAMixerItIsANullReference) {
    EXPECT_THROW(AudioMixerExtensions::SetLogFloat(std::shared_ptr<AudioMixer>(), "MusicVolume", 1.0f),
                 NullReferenceError);
}

}  // namespace
}  // namespace tessarin
