/*
 * Checks the player's settings and best results as they are stored, read back and defaulted. The
 * fixture opens the preference store on an empty temporary directory, so each test starts like a
 * fresh install. Tests write through one layer and read through the other: typed calls against the
 * raw integers under their keys, and raw values edited in to see how the typed calls cope.
 */
#include "game/gameplay/UserPreferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

class UserPreferencesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("tessarin-userprefs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Preferences::Open(dir);
    }
    void TearDown() override {
        // The store is closed first so that it no longer holds the directory when it is deleted.
        Preferences::Close();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::filesystem::path dir;
};

// Shared by the fresh install and the reset test, so both are held to the same defaults.
void ExpectDefaults() {
    EXPECT_EQ(UserPreferences::DifficultyLevel(), 0);
    EXPECT_TRUE(UserPreferences::FlipRuleEnabled());
    EXPECT_TRUE(UserPreferences::RotateRuleEnabled());
    EXPECT_FALSE(UserPreferences::ExtraHolesRuleEnabled());
    EXPECT_FLOAT_EQ(UserPreferences::MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(UserPreferences::SfxVolume(), 1.0f);
    EXPECT_EQ(UserPreferences::ZoomLevel(), CameraZoomLevel::Near);
}

TEST_F(UserPreferencesTest, FreshInstallReadsTheDefaults) {
    ExpectDefaults();
}

TEST_F(UserPreferencesTest, RulesAreStoredAsOneAndZeroAndOnlyOneReadsAsOn) {
    UserPreferences::SetFlipRuleEnabled(true);
    UserPreferences::SetExtraHolesRuleEnabled(true);
    UserPreferences::SetRotateRuleEnabled(false);
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(Preferences::GetInt("FlipRule", -1), 1);
    EXPECT_EQ(Preferences::GetInt("ExtraHolesRule", -1), 1);
    EXPECT_EQ(Preferences::GetInt("RotateRule", -1), 0);
    Preferences::SetInt("FlipRule", 2);
    EXPECT_FALSE(UserPreferences::FlipRuleEnabled()) << "a stored 2 reads as off";
    UserPreferences::SetFirstLaunch(false);
    EXPECT_EQ(Preferences::GetInt("FirstLaunch", -1), 0);
}

TEST_F(UserPreferencesTest, ValuesPersistAndResetBringsBackTheDefaults) {
    UserPreferences::SetDifficultyLevel(3);
    UserPreferences::SetMusicVolume(0.3f);
    UserPreferences::SetZoomLevel(CameraZoomLevel::Far);
    UserPreferences::SetFlipRuleEnabled(false);
    // Closing and reopening makes the values come from disk, not from memory.
    Preferences::Close();
    Preferences::Open(dir);
    EXPECT_EQ(UserPreferences::DifficultyLevel(), 3);
    EXPECT_FLOAT_EQ(UserPreferences::MusicVolume(), 0.3f);
    EXPECT_EQ(UserPreferences::ZoomLevel(), CameraZoomLevel::Far);
    UserPreferences::Reset();
    ExpectDefaults();
}

TEST_F(UserPreferencesTest, AStoredZoomLevelOutOfRangeReadsAsNearWithOneWarning) {
    for (const int stored : {7, -1}) {
        // Cleared for each value, so the second bad value must produce a warning of its own.
        Log::Clear();
        Preferences::SetInt("ZoomLevel", stored);
        // Repeated reads stand for a caller that asks every frame; the log must not fill up with
        // the same warning.
        for (int frame = 0; frame < 50; ++frame)
            ASSERT_EQ(UserPreferences::ZoomLevel(), CameraZoomLevel::Near) << stored;
        const auto& entries = Log::Entries();
        ASSERT_EQ(entries.size(), 1u) << stored;
        EXPECT_EQ(entries[0].level, LogLevel::Warning);
        EXPECT_EQ(entries[0].message, "preference ZoomLevel holds " + std::to_string(stored) +
                                          ", which is no zoom level; using the near view");
        // Reading falls back without writing, so the bad value is still in the store.
        EXPECT_EQ(Preferences::GetInt("ZoomLevel"), stored) << "kept as stored until the player picks a zoom";
    }
    UserPreferences::SetZoomLevel(CameraZoomLevel::Far);
    EXPECT_EQ(UserPreferences::ZoomLevel(), CameraZoomLevel::Far);
}

TEST_F(UserPreferencesTest, RecordsKeepTheBestOfEachDifficultyApart) {
    EXPECT_EQ(UserPreferences::BestScore(2), 0);
    EXPECT_TRUE(UserPreferences::RecordRun(2, 40, 6));
    EXPECT_FALSE(UserPreferences::RecordRun(2, 40, 3)) << "a tie is no new best";
    // The two records are judged separately: 12 does not beat 40, so the result is false, yet
    // level 9 replaces 6. The return value speaks for the score alone.
    EXPECT_FALSE(UserPreferences::RecordRun(2, 12, 9)) << "a lower score, but a higher level";
    EXPECT_EQ(UserPreferences::BestScore(2), 40);
    EXPECT_EQ(UserPreferences::BestLevel(2), 9) << "the level record is kept apart from the score's";
    EXPECT_EQ(UserPreferences::BestScore(1), 0) << "each difficulty has its own";
    // The score must be strictly above the old best, and 0 is not above 0. The level is recorded
    // all the same.
    EXPECT_FALSE(UserPreferences::RecordRun(1, 0, 1)) << "a run that scored nothing sets no best score";
    EXPECT_EQ(UserPreferences::BestLevel(1), 1);

    // A difficulty outside 0..3 keeps nothing; values edited by hand below 0 read as none.
    EXPECT_FALSE(UserPreferences::RecordRun(4, 99, 9));
    EXPECT_EQ(UserPreferences::BestScore(4), 0);
    // Makes sure the refused run did not leave a stray key behind.
    EXPECT_FALSE(Preferences::HasKey("BestScore4"));
    Preferences::SetInt("BestScore3", -7);
    EXPECT_EQ(UserPreferences::BestScore(3), 0);
    // With -7 read as 0, a score of 1 is enough for a new best.
    EXPECT_TRUE(UserPreferences::RecordRun(3, 1, 1));
}

}  // namespace
}  // namespace tessarin
