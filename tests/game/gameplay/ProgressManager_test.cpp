/*
 * Checks how the level number and a difficulty record become grid size, time limit, strike-out and
 * streak bonus, and how long the manager itself lives. The fixture puts one manager in the scene
 * and gives it a record with simple curves. Tests then change that shared record or the level and
 * read the results through the static functions, which need a living manager. Preferences are
 * opened on a temporary directory because the time limit also depends on the extra holes rule.
 */
#include "game/gameplay/ProgressManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/gameplay/UserPreferences.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

class ProgressManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's files, and
        // the removal clears what a crashed run with the same id left.
        dir = std::filesystem::temp_directory_path() / ("tessarin-progress-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        Preferences::Open(dir);
        GameObject::Create("Progress Manager")->AddComponent<ProgressManager>();
        record = std::make_shared<DifficultyLevel>();
        record->Nodes =
            AnimationCurve::Linear(1, 2, 7, 5);  // 2 at level 1, 2.5 at level 2, ..., 5 at level 7
        // Falls by 3 s per level, so level 3 has a base of 54 s.
        record->Time = AnimationCurve::Linear(1, 60, 11, 30);
        // Read by grid size, not by level: it rises by 2 s per size, giving 6 s at size 3.
        record->HoleExtraTime = AnimationCurve::Linear(2, 4, 5, 10);
        record->BonusTime = 5;
        ProgressManager::Instance().SetDifficultyLevel(record);
    }
    void TearDown() override {
        // Closed before the directory is deleted, so that the store no longer uses files that are
        // about to go.
        Preferences::Close();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::filesystem::path dir;
    std::shared_ptr<DifficultyLevel> record;
};

TEST_F(ProgressManagerTest, NodeCountRoundsHalvesToEven) {
    const struct {
        int level;
        int nodes;
    } cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 5}, {20, 5}};
    // Level 2 gives 2.5 -> 2; level 4 gives 3.5 -> 4; level 6 gives 4.5 -> 4.
    for (const auto& c : cases) {
        // Level 20 lies beyond the curve's last key at level 7, where the value stays at 5.
        ProgressManager::SetCurrentLevel(c.level);
        EXPECT_EQ(ProgressManager::NodeCount(), c.nodes) << "level " << c.level;
    }
}

TEST_F(ProgressManagerTest, TimeLimitAddsGridBonusAndHoleTimeOnlyWithTheRule) {
    ProgressManager::SetCurrentLevel(1);  // grid 2: no bonus
    EXPECT_FLOAT_EQ(ProgressManager::BonusTime(), 0.0f);
    EXPECT_FLOAT_EQ(ProgressManager::TimeLimit(), 60.0f);
    ProgressManager::SetCurrentLevel(3);  // grid 3, base 54
    EXPECT_FLOAT_EQ(ProgressManager::BonusTime(), 5.0f);
    EXPECT_FLOAT_EQ(ProgressManager::TimeLimit(), 59.0f);
    UserPreferences::SetExtraHolesRuleEnabled(true);
    // The parts add up: 54 base, 5 grid bonus and 6 hole time make 65 s.
    EXPECT_FLOAT_EQ(ProgressManager::TimeLimit(), 59.0f + 6.0f) << "hole time read at the grid size 3";
}

TEST_F(ProgressManagerTest, StruckOutOnlyAboveTheAllowedStrikes) {
    const struct {
        int allowed, strikes;
        bool out;
    } cases[] = {{0, 0, false}, {0, 1, true}, {3, 3, false}, {3, 4, true}};
    for (const auto& c : cases) {
        // The manager shares this record, so the change takes effect without setting it again.
        record->Strikes = c.allowed;
        ProgressManager::SetStrikes(c.strikes);
        EXPECT_EQ(ProgressManager::StruckOut(), c.out)
            << c.allowed << " allowed, " << c.strikes << " strikes";
    }
}

TEST_F(ProgressManagerTest, StreakThresholdForTenOneAndZero) {
    const struct {
        int threshold, level;
        bool forgives;
    } cases[] = {{10, 10, true}, {10, 9, false}, {10, 20, true}, {10, 0, false},
                 {1, 1, true},   {1, 7, true},   {0, 10, false}, {0, 0, false}};
    // Two edges matter. Level 0 never forgives, although 0 % 10 is 0, and a threshold of 0
    // switches the bonus off and must not reach a division.
    for (const auto& c : cases) {
        record->WinStreakBonusThreshold = c.threshold;
        ProgressManager::SetCurrentLevel(c.level);
        EXPECT_EQ(ProgressManager::IsCurrentLevelStreakThreshold(), c.forgives)
            << c.threshold << " at " << c.level;
    }
}

TEST_F(ProgressManagerTest, NoInstanceOrNoRecordIsANullReference) {
    ProgressManager fresh;  // a record-less manager, never placed in a scene
    EXPECT_THROW(fresh.DifficultyLevel(), NullReferenceError);
    // Takes down the scene's objects, and the fixture's manager with them, so the static functions
    // have nothing to work on.
    FrameLoop::Reset();
    EXPECT_FALSE(ProgressManager::HasInstance());
    EXPECT_THROW(ProgressManager::NodeCount(), NullReferenceError);
    EXPECT_THROW(ProgressManager::Score(), NullReferenceError);
}

TEST_F(ProgressManagerTest, SecondManagerDestroysItsOwnObjectAndTheFirstSurvivesLoads) {
    auto second = GameObject::Create("second");
    second->AddComponent<ProgressManager>();
    // The duplicate is removed by the frame, not at once.
    Frames(1);
    EXPECT_TRUE(second == nullptr);
    // The new scene builds nothing, so a manager found after the load can only be the first one.
    SceneManager::Register("Other", [] {});
    SceneManager::LoadScene("Other");
    ProgressManager::SetScore(12);
    Frames(1);
    ASSERT_TRUE(ProgressManager::HasInstance());
    EXPECT_EQ(ProgressManager::Score(), 12);
}

TEST_F(ProgressManagerTest, ShippedRecordsLoadAndGiveGridSizesTwoToFiveAtEveryReachableLevel) {
    for (const char* name : {"Easiest", "Easy", "Hard", "Hardest"}) {
        SCOPED_TRACE(name);
        const auto shipped = Assets::Load<DifficultyLevel>(std::string("Tessarin/Difficulty/") + name);
        ProgressManager::Instance().SetDifficultyLevel(shipped);
        // Runs far past early levels to catch a curve that drifts out of range later on. The
        // pattern generator throws for sizes such as 1 and 6, so a bad size would stop a level
        // from being built.
        for (int level = 1; level <= 1000; ++level) {
            ProgressManager::SetCurrentLevel(level);
            const int n = ProgressManager::NodeCount();
            ASSERT_GE(n, 2) << "level " << level;
            ASSERT_LE(n, 5) << "level " << level;
            const int extra = ProgressManager::TilesWithExtraHoles();
            ASSERT_GE(extra, 0);
            ASSERT_LE(extra, 5);
            // Records without a timer, such as Easiest, have no limit worth checking.
            if (shipped->UseTimer) {
                ASSERT_GT(ProgressManager::TimeLimit(), 5.0f) << "level " << level;
            }
        }
    }
    EXPECT_FALSE(Assets::Load<DifficultyLevel>("Tessarin/Difficulty/Easiest")->UseTimer);
}

}  // namespace
}  // namespace tessarin
