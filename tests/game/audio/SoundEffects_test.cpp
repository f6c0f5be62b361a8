/*
 * Plays one-off sounds through SoundEffects and checks the pool of players behind it, along with
 * the pitch, volume and mixer group that reach the output. Each Play takes an idle player, or
 * makes one if none is idle, and the player goes back to the pool in the frame in which it finds
 * its sound finished. The tests therefore have to run frames, through Play or PlayUntilSilent,
 * before they expect a player to be reused. Samples lists the players there are and Playing those
 * that sound, both read from the scene graph.
 */
#include "game/audio/SoundEffects.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/AudioMixerExtensions.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

using Player = SoundEffects::SoundEffectPlayer;

// Answers every float draw with the low or high end of the range, in turn, and records the ranges.
class EndsSource : public RandomSource {
public:
    EndsSource() : RandomSource(1) {}
    float Range(float a, float b) override {
        ranges.emplace_back(a, b);
        // The range is recorded first, so the size is 1 at the first draw. Draws 1 and 2 give
        // (1-1)/2 and (2-1)/2, both 0, and take the low end; draws 3 and 4 give 1 and take the
        // high end; draws 5 and 6 give 2, even again, and take the low end.
        return ((ranges.size() - 1) / 2) % 2 ? b : a;  // pitch and volume of one playing share an end
    }
    std::vector<std::pair<float, float>> ranges;
};

class SoundEffectsTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        SceneManager::Register("First", [] {});
        SceneManager::Register("Second", [] { GameObject::Create("Second scene object"); });
        SceneManager::LoadSceneNow("First");
    }
    static std::vector<GameObject*> Samples() {
        std::vector<GameObject*> found;
        for (GameObject* object : SceneGraph::AllObjects(true))
            if (object->Name() == "Audio Sample") found.push_back(object);
        return found;
    }
    static Ref<AudioSource> SourceOf(GameObject* object) { return object->GetComponent<AudioSource>(); }
    static std::vector<GameObject*> Playing() {
        std::vector<GameObject*> playing;
        for (GameObject* object : Samples())
            if (SourceOf(object)->IsPlaying()) playing.push_back(object);
        return playing;
    }
    // Runs frames with their audio until no player is playing (at most `limit`).
    void PlayUntilSilent(int limit = 120) {
        for (int i = 0; i < limit && !Playing().empty(); ++i) Play(1);
        Play(1);  // the frame in which the last player notices and returns
    }
    // A sine's RMS is its peak over the square root of 2, so 0.5 gives about 0.354.
    static constexpr double kToneRms = 0.5 / 1.41421356;
};

TEST_F(SoundEffectsTest, ThreeSoundsInOneFrameMakeThreePlayersThatAreReusedLastReturnedFirst) {
    // Different lengths, so they finish (and return) in a known order: short, medium, long.
    const SoundEffectClip longest(Tone(500, 0.30), nullptr), shortest(Tone(600, 0.05), nullptr),
        medium(Tone(700, 0.15), nullptr);
    // The players become samples 0, 1 and 2 in this order. The tones of 0.05 s, 0.15 s and 0.30 s
    // then end as 1, 2, 0, so the pool hands out 0 first, then 2, then 1.
    SoundEffects::Play(longest, {1, 0, 0});
    SoundEffects::Play(shortest, {2, 0, 0});
    SoundEffects::Play(medium, {3, 0, 0});
    const auto samples = Samples();
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(Playing().size(), 3u);
    EXPECT_EQ(samples[0]->GetTransform().Position(), glm::vec3(1, 0, 0))
        << "a player stands where its sound is";
    for (GameObject* sample : samples)
        EXPECT_EQ(sample->GetScene(), &SceneManager::DontDestroyOnLoadScene())
            << "players survive scene loads";

    PlayUntilSilent();
    for (GameObject* sample : samples) {
        EXPECT_EQ(SourceOf(sample)->Clip(), nullptr) << "an idle player holds no clip";
        EXPECT_EQ(sample->GetTransform().Position(), glm::vec3(0.0f)) << "an idle player waits at the origin";
    }

    // The long sound's player came back last, so it is taken first, then the medium one.
    SoundEffects::Play(shortest, {});
    EXPECT_EQ(Playing(), std::vector<GameObject*>{samples[0]});
    SoundEffects::Play(shortest, {});
    EXPECT_EQ(Playing().size(), 2u);
    EXPECT_TRUE(SourceOf(samples[2])->IsPlaying());
    // Takes sample 1, the last idle player, so the call after it finds the pool empty.
    SoundEffects::Play(shortest, {});
    SoundEffects::Play(shortest, {});
    EXPECT_EQ(Samples().size(), 4u) << "a fourth sound at once needs a fourth player";
    PlayUntilSilent();
    for (int i = 0; i < 4; ++i) SoundEffects::Play(shortest, {});
    EXPECT_EQ(Samples().size(), 4u) << "the pool is reused, never rebuilt";
}

TEST_F(SoundEffectsTest, APlayedEffectReachesTheOutputAtItsVolumeThroughItsGroup) {
    auto mixer = AudioMixer::Load("Tessarin/Audio/Mixer");
    const SoundEffectClip clip(Tone(1000, 0.5), mixer->FindGroup("Sfx"), 1.0f, 1.0f, 0.5f, 0.5f);
    SoundEffects::Play(clip, {});
    EXPECT_NEAR(Rms(Play(6)), kToneRms * 0.5, 0.002);

    AudioMixerExtensions::SetLogFloat(mixer, "SfxVolume", 0.5f);
    // The first tone lasts 0.5 s and only 6 frames, 0.1 s, were played. Left running, it would add
    // to the second and spoil its measured level.
    PlayUntilSilent();
    SoundEffects::Play(clip, {});
    EXPECT_NEAR(Rms(Play(6)), kToneRms * 0.25, 0.002);
    AudioMixerExtensions::SetLogFloat(mixer, "SfxVolume", 1.0f);
}

TEST_F(SoundEffectsTest, TheDefaultDescriptionPlaysAtPitchOneAndVolumeOne) {
    SoundEffects::Play(SoundEffectClip(Tone(1000, 0.5), nullptr), {});
    ASSERT_EQ(Playing().size(), 1u);
    auto source = SourceOf(Playing()[0]);
    EXPECT_EQ(source->Pitch(), 1.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    const auto out = Play(6);
    EXPECT_NEAR(Rms(out), kToneRms, 0.002);
    EXPECT_NEAR(Frequency(out, 0, out.size()), 1000.0, 15.0);
}

TEST_F(SoundEffectsTest, PitchAndVolumeAreDrawnInTheirRangesAtEveryPlaying) {
    const SoundEffectClip clip(Tone(1000, 0.3), nullptr, 0.9f, 1.1f, 0.6f, 0.8f);
    EndsSource ends;
    // The scope replaces the shared random source while it lives. It is declared after the source
    // it refers to, so it is destroyed first.
    Random::ScopedSource scope(ends);
    // The tone is 1000 Hz, so the low pitch 0.9 is heard as 900 Hz and the high 1.1 as 1100 Hz;
    // the source turns low, high, low over the three playings.
    for (double expected : {900.0, 1100.0, 900.0}) {
        SoundEffects::Play(clip, {});
        auto source = SourceOf(Playing().at(0));
        const float volume = expected < 1000 ? 0.6f : 0.8f;
        EXPECT_FLOAT_EQ(source->Volume(), volume);
        const auto out = Play(6);
        EXPECT_NEAR(Frequency(out, 0, out.size()), expected, 15.0) << "the drawn pitch is heard";
        EXPECT_NEAR(Rms(out), kToneRms * volume, 0.003) << "the drawn volume is heard";
        PlayUntilSilent();
    }
    const std::vector<std::pair<float, float>> ranges = {{0.9f, 1.1f}, {0.6f, 0.8f}, {0.9f, 1.1f},
                                                         {0.6f, 0.8f}, {0.9f, 1.1f}, {0.6f, 0.8f}};
    EXPECT_EQ(ends.ranges, ranges) << "pitch, then volume, drawn afresh for every playing";
}

TEST_F(SoundEffectsTest, PitchIsDrawnFromTheSharedSourceWithinItsRange) {
    const SoundEffectClip clip(Tone(1000, 0.05), nullptr, 0.9f, 1.1f);
    std::vector<float> pitches;
    for (int i = 0; i < 30; ++i) {
        SoundEffects::Play(clip, {});
        for (GameObject* playing : Playing()) pitches.push_back(SourceOf(playing)->Pitch());
        // Without the wait an earlier sound could still be playing and its pitch would be counted
        // again, giving more than the 30 expected.
        PlayUntilSilent();
    }
    ASSERT_EQ(pitches.size(), 30u);
    for (float pitch : pitches) {
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
    }
    // A spread of a quarter of the range shows that the pitch is not stuck at one value.
    EXPECT_GT(
        *std::max_element(pitches.begin(), pitches.end()) - *std::min_element(pitches.begin(), pitches.end()),
        0.05f);
}

TEST_F(SoundEffectsTest, ADescriptionWithoutAClipReturnsItsPlayerAtTheNextFrame) {
    SoundEffects::Play(SoundEffectClip(), {});
    ASSERT_EQ(Samples().size(), 1u);
    EXPECT_TRUE(Playing().empty());
    // The player is given back only by its own check in a frame; without this one the next Play
    // would need a second player.
    Play(1);
    SoundEffects::Play(SoundEffectClip(Tone(800, 0.1), nullptr), {});
    EXPECT_EQ(Samples().size(), 1u) << "the silent player was back in the pool";
    EXPECT_EQ(Playing().size(), 1u);
}

TEST_F(SoundEffectsTest, ASoundStartedBeforeASceneLoadPlaysOnAndItsPlayerReturns) {
    SoundEffects::Play(SoundEffectClip(Tone(1000, 0.5), nullptr), {});
    // The load takes effect in the frames that follow, so it falls inside the three recorded ones
    // and a gap would lower their RMS.
    SceneManager::LoadScene("Second");
    const auto during = Play(3);
    ASSERT_NE(SceneManager::GetSceneByName("Second"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("First"), nullptr);
    ASSERT_EQ(Samples().size(), 1u);
    EXPECT_TRUE(SourceOf(Samples()[0])->IsPlaying());
    EXPECT_NEAR(Rms(during), kToneRms, 0.002) << "no gap at the load";
    PlayUntilSilent();
    SoundEffects::Play(SoundEffectClip(Tone(800, 0.1), nullptr), {});
    EXPECT_EQ(Samples().size(), 1u) << "the player returned to the pool after the load";
}

TEST_F(SoundEffectsTest, APlayerWithoutAnAudioSourceFailsWithANullReference) {
    auto object = GameObject::Create("Broken");
    object->AddComponent<Player>();
    Play(1);
    EXPECT_TRUE(LogHas("NullReferenceError")) << "on creation and on its frame check";
}

}  // namespace
}  // namespace tessarin
