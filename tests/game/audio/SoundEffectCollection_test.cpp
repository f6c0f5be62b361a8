/*
 * Loads sound effect collections from asset files and checks what each kind of effect plays, first
 * from the game's own collection and then from a deliberately damaged one. A call to Play on the
 * collection, directly or through a SoundEffectTrigger, makes an object named "Audio Sample" play,
 * and PlayingSource finds it by scanning the scene graph. That search expects a single playing
 * source, so tests call Silence to run the sound out before they start another. The asset root and
 * the caches are static and are reset around each test.
 */
#include "game/audio/SoundEffectCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/audio/SoundEffectTrigger.h"
#include "support/AudioLoopback.h"

namespace tessarin {
namespace {

// The first test walks this list and expects one distinct clip per entry, so a kind added here
// also changes its count of 11.
constexpr SoundEffectType kAllKinds[] = {
    SoundEffectType::SplashScreen,     SoundEffectType::MenuScreen,    SoundEffectType::LevelStart,
    SoundEffectType::ButtonClick,      SoundEffectType::TileFlip,      SoundEffectType::TileRotate,
    SoundEffectType::TileMatchSuccess, SoundEffectType::TileMatchFail, SoundEffectType::TileDrop,
    SoundEffectType::LevelCompleted,   SoundEffectType::GameOver,
};

class SoundEffectCollectionTest : public AudioLoopbackTest {
protected:
    void SetUp() override {
        AudioLoopbackTest::SetUp();
        Assets::ClearCache();
        AudioClip::ClearCache();
        SceneManager::Register("Audio", [] {});
        SceneManager::LoadSceneNow("Audio");
    }
    void TearDown() override {
        // TearDown runs even after a failed ASSERT, so the temporary root of the damaged
        // collection does not carry over to the next test, nor do clips loaded from it.
        Assets::SetRoot({});
        AudioClip::ClearCache();
        AudioLoopbackTest::TearDown();
    }
    static std::shared_ptr<const SoundEffectCollection> Game() {
        return Assets::Load<SoundEffectCollection>("Tessarin/Audio/SoundEffects");
    }
    // The one player playing now, or null.
    static Ref<AudioSource> PlayingSource() {
        Ref<AudioSource> found;
        for (GameObject* object : SceneGraph::AllObjects(true))
            if (object->Name() == "Audio Sample" && object->GetComponent<AudioSource>()->IsPlaying()) {
                EXPECT_EQ(found, nullptr) << "more than one player is playing";
                found = object->GetComponent<AudioSource>();
            }
        return found;
    }
    void Silence() {
        // 400 frames are about 6.7 s, enough for a clip of 3 s at the lowest pitch allowed below,
        // 3 / 0.85 or about 3.5 s. The limit keeps a sound that does not end from hanging the
        // test, and the extra frame lets the finished player notice and go back.
        for (int i = 0; i < 400 && PlayingSource() != nullptr; ++i) Play(1);
        Play(1);
    }
};

TEST_F(SoundEffectCollectionTest, TheGameCollectionPlaysEveryKindWithItsOwnClip) {
    auto collection = Game();
    ASSERT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    std::set<const AudioClip*> distinct;
    for (SoundEffectType kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto description = collection->Clip(kind);
        ASSERT_NE(description, nullptr);
        ASSERT_NE(description->Clip(), nullptr);
        EXPECT_EQ(description->Output(), AudioMixer::Load("Tessarin/Audio/Mixer")->FindGroup("Sfx"));
        EXPECT_GE(description->PitchMinimum(), 0.85f);
        EXPECT_LE(description->PitchMaximum(), 1.15f);
        EXPECT_GE(description->VolumeMinimum(), 0.5f);
        EXPECT_LE(description->VolumeMaximum(), 1.0f);
        EXPECT_LE(description->Clip()->Length(), 3.0f) << "effects are short";
        distinct.insert(description->Clip().get());

        collection->Play(kind, {0, 0, 0});
        auto source = PlayingSource();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->Clip(), description->Clip());
        EXPECT_EQ(source->OutputAudioMixerGroup(), description->Output());
        EXPECT_GT(Peak(Play(4)), 0.05f) << "the sound is heard";
        Silence();
    }
    EXPECT_EQ(distinct.size(), 11u) << "each kind sounds different";
}

TEST_F(SoundEffectCollectionTest, BadClipFilesAndMissingKindsAreReportedAndTheRestPlays) {
    const auto root =
        std::filesystem::temp_directory_path() / ("tessarin-collection-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Tessarin" / "Audio");
    std::filesystem::create_directories(root / "sounds");
    // Taken from the current root, so the copies have to be made before SetRoot switches to the
    // new one.
    std::filesystem::copy_file(Assets::Root() / "sounds" / "ButtonClick.ogg",
                               root / "sounds" / "ButtonClick.ogg");
    std::filesystem::copy_file(Assets::Root() / "Tessarin" / "Audio" / "Mixer.json",
                               root / "Tessarin" / "Audio" / "Mixer.json");
    std::ofstream(root / "sounds" / "Garbage.wav") << "not a sound";
    nlohmann::json record = {{"mixer", "Tessarin/Audio/Mixer"}};
    for (const char* field : {"_splashScreen", "_menuScreen", "_levelStart", "_tileFlip", "_tileRotate",
                              "_tileMatchSuccess", "_tileMatchFail", "_tileDrop", "_levelCompleted"})
        record[field] = {{"Clip", "sounds/ButtonClick.ogg"}, {"Output", "Sfx"}};
    // The loop left this kind and _gameOver out, and the next line overwrites its _tileFlip entry.
    // That makes three faults of three sorts: a file that is not there, one that is not audio, and
    // a kind with no entry.
    record["_buttonClick"] = {{"Clip", "sounds/Missing.ogg"}, {"Output", "Sfx"}};
    record["_tileFlip"] = {{"Clip", "sounds/Garbage.wav"}};
    std::ofstream(root / "Tessarin" / "Audio" / "Broken.json") << record.dump();  // no _gameOver
    Assets::SetRoot(root);

    auto collection = Assets::Load<SoundEffectCollection>("Tessarin/Audio/Broken");
    const auto errors = Log::Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Both words must be in the same message, and the errors may come in any order.
    auto mentions = [&](const std::string& a, const std::string& b) {
        for (const auto& e : errors)
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("sounds/Missing.ogg", "cannot open"));
    EXPECT_TRUE(mentions("sounds/Garbage.wav", "neither an Ogg Vorbis nor a WAV"));
    EXPECT_TRUE(mentions("Broken.json", "'_gameOver'"));

    collection->Play(SoundEffectType::TileDrop, {});
    EXPECT_NE(PlayingSource(), nullptr) << "the good entries still play";
    Silence();
    collection->Play(SoundEffectType::ButtonClick, {});
    EXPECT_EQ(PlayingSource(), nullptr) << "a kind whose file failed stays silent";
    EXPECT_LT(Peak(Play(3)), 1e-6f);
    // ButtonClick has an entry whose file failed, and playing it is merely silent; GameOver has no
    // entry, and playing it throws.
    EXPECT_THROW(collection->Play(SoundEffectType::GameOver, {}), NullReferenceError);
    std::filesystem::remove_all(root);
}

TEST_F(SoundEffectCollectionTest, ATriggerPlaysOnCreationWhenAskedAndOnEveryPlay) {
    auto collection = Game();
    auto object = GameObject::Create("Menu");
    object->GetTransform().SetPosition({0, 2, 0});
    object->SetActive(false);
    auto trigger = object->AddComponent<SoundEffectTrigger>(collection, SoundEffectType::MenuScreen, true);
    EXPECT_EQ(PlayingSource(), nullptr);
    object->SetActive(true);
    auto source = PlayingSource();
    ASSERT_NE(source, nullptr) << "played on creation";
    EXPECT_EQ(source->Clip(), collection->_menuScreen->Clip());
    EXPECT_EQ(source->GetTransform().Position(), glm::vec3(0, 2, 0)) << "at the trigger's place";
    Silence();

    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(PlayingSource(), nullptr) << "creation happens once";
    // The trigger reads its kind at each Play, so the change takes effect without a new creation.
    trigger->_soundEffectType = SoundEffectType::ButtonClick;
    trigger->Play();
    ASSERT_NE(PlayingSource(), nullptr);
    EXPECT_EQ(PlayingSource()->Clip(), collection->_buttonClick->Clip());

    auto quiet =
        GameObject::Create("Quiet")->AddComponent<SoundEffectTrigger>(collection, SoundEffectType::TileDrop);
    // The button click is still playing here, so had the new trigger played as well, the first
    // search inside Silence would find two sources and fail.
    Silence();
    EXPECT_EQ(PlayingSource(), nullptr) << "no play on creation unless asked";
    auto empty = GameObject::Create("Empty")->AddComponent<SoundEffectTrigger>();
    EXPECT_THROW(empty->Play(), NullReferenceError);
}

}  // namespace
}  // namespace tessarin
