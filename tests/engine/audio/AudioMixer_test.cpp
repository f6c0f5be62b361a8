/*
 * Checks a mixer by the sound it lets through. Parse builds an AudioMixer from JSON text,
 * LevelThrough plays a tone into one of its groups, and the loopback device hands back the
 * rendered output, whose RMS level is compared with the one expected from the volumes in decibels.
 * Since a group's gain includes those of its parents, a change is measured at the group, below it
 * and beside it. Other tests cover unknown parameters, malformed records and the mixer asset of
 * the game.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

// -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, so Timer halves what it gets before Sfx and
// Master are applied. MusicVolume has no value of its own here, while SfxVolume starts at 0 dB.
const char* kMixer = R"({
  "groups": [ {"name": "Master"}, {"name": "Music", "parent": "Master"}, {"name": "Sfx", "parent": "Master"},
              {"name": "Timer", "parent": "Sfx", "volume": -6.0206} ],
  "exposedParameters": [ {"name": "MusicVolume", "group": "Music"}, {"name": "SfxVolume", "group": "Sfx", "value": 0} ]
})";

// The text must be valid JSON: a syntax error would throw the JSON library's own exception. The
// malformed records below are well-formed text with wrong fields, so their AssetError comes from
// FromRecord.
AudioMixer Parse(const std::string& text) {
    static std::vector<nlohmann::json> keep;  // a Record views its JSON
    keep.push_back(nlohmann::json::parse(text));
    return AudioMixer::FromRecord(Record(keep.back(), "Mixer.json"));
}

// Loads an empty scene before each test, so the sources a test creates are the only objects in it.
class AudioMixerTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
    }
    // The level of a half-scale tone routed to `group`.
    double LevelThrough(const std::shared_ptr<AudioMixerGroup>& group) {
        auto object = GameObject::Create("Source");
        auto source = object->AddComponent<AudioSource>();
        source->SetClip(Tone(1000.0, 0.2));
        source->SetOutputAudioMixerGroup(group);
        source->Play();
        // Measured before the object is destroyed. The destruction is immediate so that this tone
        // can't sound in the next measurement.
        const double level = Rms(Render(4800));
        DestroyImmediate(*object);
        return level;
    }
    // The RMS of a sine is its amplitude divided by the square root of 2, here 0.5 / 1.414 =
    // 0.354.
    static constexpr double kFull = 0.5 / 1.41421356;
};

TEST_F(AudioMixerTest, ExposedParametersSetTheGainOfTheirGroupAndTheGroupsBelow) {
    AudioMixer mixer = Parse(kMixer);
    auto sfx = mixer.FindGroup("Sfx");
    auto timer = mixer.FindGroup("Timer");
    // An ASSERT, so that the rest of the test doesn't run with a null group.
    ASSERT_TRUE(sfx && timer && mixer.FindGroup("Music"));
    EXPECT_EQ(mixer.FindGroup("Nothing"), nullptr);

    EXPECT_NEAR(LevelThrough(sfx), kFull, 0.002) << "0 dB leaves the sound unchanged";
    EXPECT_NEAR(LevelThrough(timer), kFull / 2, 0.002) << "the group's own volume";

    // Halves Sfx. Timer then gets 0.5 * 0.5 = 0.25 of the full level, about 0.088, because
    // decibels add up along the parents.
    ASSERT_TRUE(mixer.SetFloat("SfxVolume", -6.0206f));
    float value = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("SfxVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0206f);
    EXPECT_NEAR(LevelThrough(sfx), kFull / 2, 0.002);
    EXPECT_NEAR(LevelThrough(timer), kFull / 4, 0.002) << "a parent's volume comes on top";
    EXPECT_NEAR(LevelThrough(mixer.FindGroup("Music")), kFull, 0.002) << "siblings are untouched";

    // -897 dB is a factor of about 10^-45, silence for any practical purpose.
    ASSERT_TRUE(mixer.SetFloat("SfxVolume", -897.0f));
    EXPECT_LT(LevelThrough(sfx), 1e-6);

    // Clearing drops the value that was set, and Sfx is back at the 0 dB of its record.
    ASSERT_TRUE(mixer.ClearFloat("SfxVolume"));
    EXPECT_NEAR(LevelThrough(sfx), kFull, 0.002);
}

TEST_F(AudioMixerTest, AChangeReachesSourcesThatArePlaying) {
    AudioMixer mixer = Parse(kMixer);
    auto object = GameObject::Create("Source");
    auto source = object->AddComponent<AudioSource>();
    // One source plays on through three renders, so the tone is longer than the 0.2 in
    // LevelThrough. If it ran out, the last check would find silence whatever the mixer did.
    source->SetClip(Tone(1000.0, 1.0));
    source->SetOutputAudioMixerGroup(mixer.FindGroup("Music"));
    source->Play();
    EXPECT_NEAR(Rms(Render(4800)), kFull, 0.002);
    mixer.SetFloat("MusicVolume", -897.0f);
    // This output is thrown away: while the gain is still gliding, the level would not yet be
    // below 1e-6.
    Render(2400);  // the device glides to a new gain
    EXPECT_LT(Rms(Render(4800)), 1e-6);
}

TEST_F(AudioMixerTest, AnUnknownParameterIsRefusedAndReportedOnce) {
    AudioMixer mixer = Parse(kMixer);
    float value = 0.0f;
    EXPECT_FALSE(mixer.GetFloat("Nope", value));
    EXPECT_FALSE(mixer.SetFloat("Nope", -3.0f));
    EXPECT_FALSE(mixer.SetFloat("Nope", -4.0f));
    // Reading and setting the unknown name made three failed calls, which together may leave a
    // single warning.
    int warnings = 0;
    for (const auto& entry : Log::Entries())
        if (entry.level == LogLevel::Warning && entry.message.find("'Nope'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(AudioMixerTest, MalformedRecordsNameTheFieldAndProblem) {
    // The second case lists A before its parent B and is refused although B exists, so a parent
    // has to come before its children.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"groups": []})", "groups': a mixer needs at least one group"},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
         "groups[0].parent': no group named 'B'"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "a second group named 'A'"},
        {R"({"groups": [{"name": "A"}], "exposedParameters": [{"name": "V", "group": "Z"}]})",
         "no group named 'Z'"},
        {R"({"groups": [{"name": "A"}], "exposedParameters": [{"name": "V"}]})",
         "exposedParameters[0].group': missing"},
        {R"({"groups": [{"name": 3}]})", "groups[0].name': expected a string"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            Parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& error) {
            EXPECT_NE(std::string(error.what()).find("Mixer.json"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

TEST_F(AudioMixerTest, TheGameMixerExposesBothVolumes) {
    // `mixer` keeps the first instance alive during the second Load, which must return the same
    // pointer, so a volume set through one is heard through the other.
    auto mixer = AudioMixer::Load("Tessarin/Audio/Mixer");
    EXPECT_EQ(AudioMixer::Load("Tessarin/Audio/Mixer"), mixer) << "one live mixer per asset";
    // Only the names are checked, not the volumes: renaming either parameter in the asset makes
    // this fail.
    float value = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_TRUE(mixer->GetFloat("SfxVolume", value));
}

}  // namespace
}  // namespace tessarin
