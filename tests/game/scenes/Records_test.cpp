// The end of a run through the real scenes: the game-over screen shows what the
// run came to and whether it set a record, the records reach the menu through
// the preferences, the top bar counts the levels, and quitting asks first.
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UserPreferences.h"
#include "game/scenes/WidgetNames.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class RecordsTest : public GameScenes {
protected:
    static std::string TextOf(const std::string& name) {
        auto object = FindGameObject(name);
        return object ? object->GetComponent<Text>()->GetText() : "(no " + name + ")";
    }
    // The level in play ends the run: a skip with every strike already used.
    static void StrikeOut() {
        ProgressManager::SetStrikes(ProgressManager::AllowedStrikes());
        GameManager::CallLevelSkip();
        Frames(2);
    }
    static void PressKey(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
};

TEST_F(RecordsTest, GameOverShowsTheRunAndItsRecordWhichTheMenuThenLists) {
    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    ToMenu();
    EXPECT_EQ(TextOf(widget::kDifficultyRecords[2]), "No record yet");
    Click(widget::kHardButton);
    Frames(1);
    EXPECT_EQ(TextOf(widget::kLevelValue), "1");

    int gems = 0;
    for (const auto& tile : GameManager::GameBoard().GameTiles()) gems += tile->Gems();
    MatchEveryTile();
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win);
    RunSeconds(2.5f);  // the level-completed card, then level 2
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(TextOf(widget::kLevelValue), "2") << "the top bar shows the level in play";

    StrikeOut();
    ASSERT_TRUE(Shown(widget::kGameOverScreen));
    const int score = 5 + gems;
    EXPECT_EQ(TextOf(widget::kFinalScore), "Score " + std::to_string(score));
    EXPECT_TRUE(Shown(widget::kNewBest));
    EXPECT_EQ(TextOf(widget::kRunLevel), "2") << "the level that struck out was the last reached";
    EXPECT_EQ(TextOf(widget::kRunTiles), "5");
    EXPECT_EQ(TextOf(widget::kRunGems), std::to_string(gems));
    EXPECT_EQ(UserPreferences::BestScore(2), score);
    EXPECT_EQ(UserPreferences::BestLevel(2), 2);

    // A second run that scores nothing: no new best, and the records stand.
    Click(widget::kNewGameButton);
    Frames(1);
    EXPECT_EQ(TextOf(widget::kLevelValue), "1");
    StrikeOut();
    ASSERT_TRUE(Shown(widget::kGameOverScreen));
    EXPECT_FALSE(Shown(widget::kNewBest));
    EXPECT_EQ(TextOf(widget::kRunLevel), "1");
    EXPECT_EQ(TextOf(widget::kRunTiles), "0") << "a new run counts from nothing";
    EXPECT_EQ(UserPreferences::BestScore(2), score);
    EXPECT_EQ(UserPreferences::BestLevel(2), 2);

    Click(widget::kMenuButton);
    Frames(3);
    ASSERT_TRUE(Shown(widget::kHardButton));
    EXPECT_EQ(TextOf(widget::kDifficultyRecords[2]), "Best " + std::to_string(score) + ", level 2");
    EXPECT_EQ(TextOf(widget::kDifficultyRecords[1]), "No record yet");
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(RecordsTest, QuitToMenuAsksFirstAndTheRunStillCountsForTheRecords) {
    ToMenu();
    Click(widget::kEasyButton);
    Frames(1);
    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    EXPECT_TRUE(Shown(widget::kQuitScreen));
    EXPECT_FALSE(Shown(widget::kPauseScreen));
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the clock stays stopped while it asks";
    Click(widget::kKeepGameButton);
    EXPECT_FALSE(Shown(widget::kQuitScreen));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress)
        << "keeping on leaves the run as it was";

    // Escape answers the question as "keep playing" too.
    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    PressKey(27);
    EXPECT_FALSE(Shown(widget::kQuitScreen));
    EXPECT_FALSE(Shown(widget::kPauseScreen));
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);

    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    Click(widget::kConfirmQuitButton);
    Frames(3);
    EXPECT_TRUE(Shown(widget::kEasyButton)) << "on the menu";
    EXPECT_EQ(UserPreferences::BestLevel(1), 1) << "the level in play was reached";
    EXPECT_EQ(TextOf(widget::kDifficultyRecords[1]), "Best 0, level 1");
}

}  // namespace
}  // namespace tessarin
