/*
 * Plays music through captured audio to check how a music player fades in and remembers its place
 * in the track. MakePlayer builds a player with a given curve, speed and starting volume,
 * PlayMusic starts it, and Play or Render then advance the sound and hand back the samples. The
 * position travels through ProgressManager's static music timer: a player stores into it while
 * fading in, and the next one picks it up on creation. The timer outlives the players, so the
 * fixture zeroes it before and after each test.
 */
#include "game/audio/MusicPlayer.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/ProgressManager.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

class MusicPlayerTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        ProgressManager::SetMusicTimer(0);
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
        _track = Tone(220.0, 4.0, 0.6);
    }
    void TearDown() override {
        ProgressManager::SetMusicTimer(0);
        AudioLoopbackTest::TearDown();
    }
    // An object with a looping source and a music player, as a scene would author it.
    Ref<MusicPlayer> MakePlayer(AnimationCurve fade, float fadeSpeed, float sourceVolume) {
        auto object = GameObject::Create("Music");
        // Creation runs on activation, so the object stays off until the clip, curve and speed are
        // set; a player created earlier would have no track to position.
        object->SetActive(false);
        auto source = object->AddComponent<AudioSource>();
        source->SetClip(_track);
        source->SetLoop(true);
        source->SetPlayOnAwake(false);
        source->SetVolume(sourceVolume);
        auto player = object->AddComponent<MusicPlayer>();
        player->_startFade = std::move(fade);
        player->_fadeSpeed = fadeSpeed;
        object->SetActive(true);
        return player;
    }
    static Ref<AudioSource> SourceOf(const Ref<MusicPlayer>& player) {
        return player->GetComponent<AudioSource>();
    }
    std::shared_ptr<const AudioClip> _track;
};

TEST_F(MusicPlayerTest, ARecreatedPlayerContinuesWhereTheLastFadeInLeftTheTrack) {
    auto first = MakePlayer(AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f), 100.0f, 0.0f);
    first->PlayMusic();
    Play(90);  // 1.5 s; the fade-in ends after 0.5 s
    const std::int32_t stored = ProgressManager::MusicTimer();
    EXPECT_NEAR(stored, kRate / 2.0, 2 * kFramesPerStep) << "stored until the fade-in ended";
    EXPECT_TRUE(SourceOf(first)->IsPlaying());
    DestroyImmediate(first->Owner());

    // A fade speed of 0 keeps the authored volume, so the output is the track itself.
    auto second = MakePlayer(AnimationCurve::Constant(0.0f, 1.0f, 1.0f), 0.0f, 1.0f);
    EXPECT_EQ(SourceOf(second)->TimeSamples(), stored) << "the position is set on creation";
    second->PlayMusic();
    const auto out = Render(8192);
    // The index is not wrapped, so the 4 s tone has to outlast the stored half second plus these
    // 8192 samples. Dividing by 32768 turns 16-bit samples into the output's range of -1 to 1.
    for (std::size_t i = 4096; i < out.size(); ++i)  // past the device's fade-in of a mid-track start
        ASSERT_NEAR(out[i], _track->Data()[static_cast<std::size_t>(stored) + i] / 32768.0f, 1e-3f) << i;
}

TEST_F(MusicPlayerTest, ACurveThatNeverReachesOneKeepsStoringThePosition) {
    auto player = MakePlayer(AnimationCurve::Constant(0.0f, 1.0f, 0.5f), 1.0f, 0.0f);
    player->PlayMusic();
    // At a speed of 1 the volume needs 30 frames to reach the curve's 0.5, so it has settled by
    // now. The three stretches of 60 frames make 3 s, short of the 4 s track, so the position does
    // not wrap.
    Play(60);
    const std::int32_t atOne = ProgressManager::MusicTimer();
    Play(60);
    EXPECT_NEAR(ProgressManager::MusicTimer() - atOne, kRate, 1) << "a second of music later";
    EXPECT_FLOAT_EQ(SourceOf(player)->Volume(), 0.5f);
    Play(60);
    EXPECT_NEAR(ProgressManager::MusicTimer() - atOne, 2 * kRate, 1);
}

TEST_F(MusicPlayerTest, FadesInAtMostAtItsSpeedInRealTimeAndStopsWithTheCurve) {
    Time::SetTimeScale(0.0f);  // a menu holds the game still; the music fades in anyway
    auto player = MakePlayer(AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.0f);
    // In the second the curve takes, a speed of 0.5 can raise the volume from 0 to 0.5 at most, so
    // this target is still out of reach when the fade-in ends and the limit shows.
    player->SetTargetVolume(0.8f);
    auto source = SourceOf(player);
    player->PlayMusic();
    float previous = source->Volume();
    for (int frame = 0; frame < 70; ++frame) {
        Play(1);
        EXPECT_LE(source->Volume() - previous, 0.5f / 60.0f + 1e-5f) << "frame " << frame;
        previous = source->Volume();
    }
    // The curve reached 1 after a second, when the speed limit had brought the volume only to about 0.5.
    EXPECT_NEAR(source->Volume(), 0.5f, 0.02f);
    const std::int32_t stopped = ProgressManager::MusicTimer();
    const auto later = Play(60);
    EXPECT_NEAR(source->Volume(), 0.5f, 0.02f) << "the volume is left where the fade-in ended";
    EXPECT_EQ(ProgressManager::MusicTimer(), stopped) << "the position is stored only during the fade-in";
    EXPECT_NEAR(Rms(later), 0.5 * 0.6 / std::sqrt(2.0), 0.01) << "heard at that volume";
    player->SetTargetVolume(0.1f);
    Play(10);
    EXPECT_NEAR(source->Volume(), 0.5f, 0.02f) << "a target set after the fade-in has no effect";
    Time::SetTimeScale(1.0f);
}

TEST_F(MusicPlayerTest, WithoutAnAudioSourceItFailsWithANullReference) {
    GameObject::Create("Music")->AddComponent<MusicPlayer>();
    EXPECT_TRUE(LogHas("NullReferenceError"));
}

}  // namespace
}  // namespace tessarin
