// Levels as the shipped game scene deals them, under every setup of the
// three rules: each can be won with the taps its tiles offer, and a won
// level scores the gems of the game tiles.
#include <set>

#include "engine/core/Random.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class LevelRulesTest : public GameScenes {
protected:
    static int GemsOf(const auto& tiles) {
        int gems = 0;
        for (const auto& tile : tiles) gems += tile->Gems();
        return gems;
    }
    // The next level of the run at `level` (which sets the grid size), dealt from `seed`.
    static void Deal(int level, std::uint64_t seed) {
        ProgressManager::SetCurrentLevel(level);
        Random::Seed(seed);
        GameManager::Instance().InitializeGamePlay();
        Frames(1);  // the earlier level's objects go at the end of a frame
    }
};

// One rule setup per test, so the eight run side by side: bit 0 mirror, 1 turn, 2 extra holes.
class RuleSetupTest : public LevelRulesTest, public ::testing::WithParamInterface<int> {};

TEST_P(RuleSetupTest, DealsLevelsWonWithTheTapsTheTilesOffer) {
    constexpr int kLevels = 100;
    const int setup = GetParam();
    const bool flip = setup & 1, rotate = setup & 2, holes = setup & 4;
    UserPreferences::SetFlipRuleEnabled(flip);
    UserPreferences::SetRotateRuleEnabled(rotate);
    UserPreferences::SetExtraHolesRuleEnabled(holes);
    ToMenu();
    Click(widget::kHardestButton);  // the most turned and mirrored tiles, every grid size by level 7
    int taps = 0;
    for (int i = 0; i < kLevels; ++i) {
        const std::uint64_t seed = 1000u * static_cast<std::uint64_t>(setup) + static_cast<std::uint64_t>(i);
        Deal(1 + i % 8, seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", level " + std::to_string(1 + i % 8));
        auto& board = GameManager::GameBoard();
        const auto plan = TilePlanner::Plan(board);
        ASSERT_EQ(plan.size(), 5u) << "a level no player can win";
        std::set<const GameTile*> games;
        for (const auto& move : plan) {
            games.insert(move.game.Get());
            for (const auto& area : move.taps) {
                ASSERT_TRUE(area->GetTransform().IsChildOf(move.player->GetTransform()))
                    << "a tap on another tile";
                area->OnClick.Invoke();  // what a tap on the area runs
            }
            taps += static_cast<int>(move.taps.size());
            EXPECT_TRUE(move.player->MatchesWith(*move.game));
        }
        EXPECT_EQ(games.size(), 5u) << "each game tile once";
    }
    if (flip || rotate) {
        EXPECT_GT(taps, 0) << "the rules turned or mirrored something";
    } else {
        EXPECT_EQ(taps, 0) << "nothing to undo";
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

INSTANTIATE_TEST_SUITE_P(EveryRuleSetup, RuleSetupTest, ::testing::Range(0, 8));

TEST_F(LevelRulesTest, AWonLevelWithExtraHolesScoresTheGameTilesGems) {
    UserPreferences::SetFlipRuleEnabled(false);
    UserPreferences::SetRotateRuleEnabled(false);
    UserPreferences::SetExtraHolesRuleEnabled(true);
    ToMenu();
    Click(widget::kHardestButton);
    int differing = 0;
    for (int i = 0; i < 40; ++i) {
        Deal(4 + i % 4, 500u + static_cast<std::uint64_t>(i));
        auto& board = GameManager::GameBoard();
        const int gameGems = GemsOf(board.GameTiles());
        if (GemsOf(board.PlayerTiles()) != gameGems) ++differing;
        const int score = ProgressManager::Score();
        // Each tile onto the game tile the solver pairs it with, as its drop would report it.
        for (const auto& move : TilePlanner::Plan(board)) {
            move.player->IsMatched = move.game->IsMatched = true;
            move.player->MatchedTile = move.game.Get();
            move.game->MatchedTile = move.player.Get();
            GameManager::Instance().OnTryTileMatch();
        }
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win) << "level " << i;
        EXPECT_EQ(ProgressManager::Score() - score, 5 + gameGems) << "level " << i;
    }
    EXPECT_GT(differing, 0)
        << "no level where the two rows' gems differ: the check could not tell them apart";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
