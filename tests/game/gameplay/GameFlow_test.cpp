// A run through the real frame loop: level build, completion, failure, skip,
// game over and quit, with the counters of the run.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "game/gameboard/BoardHole.h"
#include "game/gameplay/CreateExtraEmptySquaresAtStart.h"
#include "game/gameplay/FlipTilesRule.h"
#include "game/gameplay/RotateTilesRule.h"
#include "game/gameplay/ShuffleTilesAtStart.h"
#include "game/gameplay/TimerRule.h"
#include "support/BoardScene.h"

namespace tessarin {
namespace {

// Drives whole levels through the scene that BoardScene sets up, using its record, manager and
// board. Rules and record are set first because the level is built from them inside
// ProgressManager::Initialize. Listen comes next, so that the first level's events are counted,
// and then Start.
class GameFlowTest : public BoardScene {
protected:
    // The level already exists when Initialize returns; the extra frame lets its deferred work,
    // such as the rules' coroutines, begin.
    void Start() {
        ProgressManager::Initialize(record);
        Frames(1);
    }
    // Matches every player tile onto a game tile it fits; the last match ends the level.
    void MatchAll() {
        for (auto& player : GameManager::GameBoard().PlayerTiles()) {
            // Looked up anew on each pass, since earlier matches take game tiles out of the free
            // ones.
            auto game = FreeMatchFor(*player);
            // A failed ASSERT returns from this helper only, so the calling test goes on with an
            // unfinished level.
            ASSERT_TRUE(game) << player->Owner().Name() << " fits no free game tile";
            MatchOnto(*player, *game);
        }
    }
    // These count events from the moment Listen is called; anything raised earlier is missed.
    int levelsCompleted = 0, levelsFailed = 0, gameOvers = 0, levelsStarted = 0;
    void Listen() {
        manager->OnLevelCompleted.Add([this] { ++levelsCompleted; });
        manager->OnLevelFailed.Add([this] { ++levelsFailed; });
        manager->OnGameOver.Add([this] { ++gameOvers; });
        manager->OnLevelStarted.Add([this] {
            ++levelsStarted;
            // The manager raises the event before it switches to InProgress. Code that listens for
            // a level start must therefore not rely on the state being updated, though it is by
            // the time Initialize returns.
            EXPECT_NE(GameManager::CurrentGameState(), GameState::InProgress)
                << "listeners still see the previous state";
        });
    }
};

TEST_F(GameFlowTest, FirstLevelBuildsFivePairedTilesAndHoles) {
    RulesOff();
    Listen();
    // Called directly instead of through Start, so no frame runs. The checks below thus show that
    // building, shuffling and the state change all happen inside this call.
    ProgressManager::Initialize(record);
    EXPECT_EQ(levelsStarted, 1);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    auto& games = board->GameTiles();
    auto& players = board->PlayerTiles();
    // The sizes are asserted, not just expected, because the loop below indexes all three lists up
    // to 4.
    ASSERT_EQ(games.size(), 5u);
    ASSERT_EQ(players.size(), 5u);
    ASSERT_EQ(board->Holes().size(), 5u);
    // Slots lie 1.25 apart and centred on 0, so slot i is at (i - 2) * 1.25; slot 0 gives -2.5.
    const float offsets[] = {-2.5f, -1.25f, 0.0f, 1.25f, 2.5f};
    std::vector<float> playerXs;
    for (int i = 0; i < 5; ++i) {
        const auto& game = games[static_cast<std::size_t>(i)];
        EXPECT_EQ(game->Owner().Name(), "Game Tile " + std::to_string(i));
        EXPECT_EQ(game->Index, i);
        EXPECT_EQ(game->Owner().Layer(), LayerMask::NameToLayer("GameTile"));
        EXPECT_FLOAT_EQ(game->GetTransform().LocalPosition().x, offsets[i]);
        // World positions are the local ones scaled by 1.1: slot 0 lands at -2.75. The tolerance
        // absorbs the rounding of that product.
        EXPECT_NEAR(game->GetTransform().Position().x, offsets[i] * 1.1f, 1e-5f);
        EXPECT_EQ(game->NodeMatrix().Width(), 3);
        const auto& player = players[static_cast<std::size_t>(i)];
        EXPECT_EQ(player->Owner().Name(), "Player Tile " + std::to_string(i));
        // Player tiles keep index 0, whatever their place in the list; only game tiles are
        // numbered.
        EXPECT_EQ(player->Index, 0);
        // Hole and tile refer to each other, and the pairing goes by list position even after the
        // shuffle has moved the tiles.
        EXPECT_EQ(player->ConnectedHole.Get(), board->Holes()[static_cast<std::size_t>(i)].Get());
        EXPECT_EQ(player->ConnectedHole->TileTransform.Get(), &player->Owner());
        EXPECT_EQ(player->ConnectedHole->GetTransform().Position(), player->GetTransform().Position())
            << "each hole sits under its tile, after the shuffle too";
        EXPECT_TRUE(player->MatchesWith(*game) ||
                    player->Owner().Layer() == LayerMask::NameToLayer("PlayerTile"));
        playerXs.push_back(player->GetTransform().LocalPosition().x);
        EXPECT_TRUE(game->GraphicsTransform() && game->PhysicsTransform());
    }
    // The shuffle leaves the slots in an unknown order, so they are sorted before being compared
    // with the ascending offsets.
    std::sort(playerXs.begin(), playerXs.end());
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(playerXs[static_cast<std::size_t>(i)], offsets[i]) << "the shuffle only trades slots";

    // Visual sets: game tiles 0, 2, 4 share one and 1, 3 another; player tiles 0 and 3, 1 and 4, and 2.
    auto variant = [](const auto& tile) { return tile->Variant().get(); };
    EXPECT_EQ(variant(games[0]), variant(games[2]));
    EXPECT_EQ(variant(games[0]), variant(games[4]));
    EXPECT_EQ(variant(games[1]), variant(games[3]));
    EXPECT_NE(variant(games[0]), variant(games[1]));
    EXPECT_EQ(variant(players[0]), variant(players[3]));
    EXPECT_EQ(variant(players[1]), variant(players[4]));
    std::set<const TileVariant*> all;
    for (const auto& t : games) all.insert(variant(t));
    for (const auto& t : players) all.insert(variant(t));
    // The equalities above allow at most two sets for the game tiles and three for the player
    // tiles. A total of 5 is possible only if none of them is shared between the two groups.
    EXPECT_EQ(all.size(), 5u);
}

TEST_F(GameFlowTest, MatchingAllFiveCompletesTheLevelWithTheCounters) {
    RulesOff();
    Listen();
    Start();
    auto& players = board->PlayerTiles();
    // A match that leaves tiles unmatched changes nothing.
    auto first = FreeMatchFor(*players[0]);
    MatchOnto(*players[0], *first);
    EXPECT_EQ(levelsCompleted, 0);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    // Points are not given per match; they arrive together when the level is completed.
    EXPECT_EQ(ProgressManager::Score(), 0);

    // Starts at 1 because tile 0 has already been matched above.
    for (std::size_t i = 1; i < players.size(); ++i) {
        auto game = FreeMatchFor(*players[i]);
        ASSERT_TRUE(game);
        MatchOnto(*players[i], *game);
    }
    int gems = 0;
    for (auto& game : board->GameTiles()) gems += game->Gems();
    EXPECT_EQ(levelsCompleted, 1);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
    // One point for each of the five tiles plus their gems: with 3 gems in all the score would be
    // 8.
    EXPECT_EQ(ProgressManager::Score(), 5 + gems);
    EXPECT_EQ(ProgressManager::CurrentLevel(), 2);
    EXPECT_EQ(ProgressManager::CurrentStreak(), 1);
    EXPECT_EQ(ProgressManager::Strikes(), 0);

    // The next level replaces the tiles; the old ones go at the end of the frame.
    auto oldTile = board->GameTiles()[0];
    manager->InitializeGamePlay();
    EXPECT_FALSE(oldTile == nullptr);
    Frames(1);
    EXPECT_TRUE(oldTile == nullptr);
    EXPECT_EQ(board->GameTiles().size(), 5u);
    EXPECT_EQ(board->PlayerTiles().size(), 5u);
}

TEST_F(GameFlowTest, ForgivingLevelTakesBackAStrike) {
    RulesOff();
    // The bonus is checked against the level just reached: finishing level 1 leads to level 2, and
    // 2 % 2 is 0, so the strike set below goes from 1 to 0.
    record->WinStreakBonusThreshold = 2;
    Start();
    ProgressManager::SetStrikes(1);
    MatchAll();
    EXPECT_EQ(ProgressManager::CurrentLevel(), 2);
    EXPECT_EQ(ProgressManager::Strikes(), 0) << "level 2 is a multiple of 2";
    manager->InitializeGamePlay();
    Frames(1);
    MatchAll();
    EXPECT_EQ(ProgressManager::Strikes(), 0) << "never below 0";
}

TEST_F(GameFlowTest, TimeRunningOutFailsTheLevelAfterTheFirstWait) {
    RulesOff();
    record->UseTimer = true;
    record->Time = AnimationCurve::Constant(1, 100, 1.0f);
    // A grid of 2 earns no bonus time, so the limit is exactly the 1 s from the curve.
    record->Nodes = AnimationCurve::Constant(1, 100, 2);
    Listen();
    ProgressManager::Initialize(record);
    EXPECT_FLOAT_EQ(GameManager::GameTimer(), 1.0f) << "set inside InitializeGamePlay";
    Frames(44);  // 0.733 s: the first wait is still running
    EXPECT_FLOAT_EQ(GameManager::GameTimer(), 1.0f);
    // Now 74 frames or 1.233 s have passed: the countdown has begun but has not used up its
    // second.
    Frames(30);
    EXPECT_LT(GameManager::GameTimer(), 1.0f);
    EXPECT_EQ(levelsFailed, 0);
    // At 114 frames, 1.9 s, the wait and the whole second are over. Running out counts as a failed
    // level: one strike, the streak lost, and still a move to the next level.
    Frames(40);
    EXPECT_EQ(GameManager::GameTimer(), 0.0f);
    EXPECT_EQ(levelsFailed, 1);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Lose);
    EXPECT_EQ(ProgressManager::Strikes(), 1);
    EXPECT_EQ(ProgressManager::CurrentLevel(), 2);
    EXPECT_EQ(ProgressManager::CurrentStreak(), 0);
}

TEST_F(GameFlowTest, TimerFreezesAtTimeScaleZeroAndStopsOnAWin) {
    RulesOff();
    record->UseTimer = true;
    Start();
    Frames(60);
    const float before = GameManager::GameTimer();
    // Frames go on running but scaled time stands still, so a timer counting frames or real time
    // would fail here.
    Time::SetTimeScale(0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(GameManager::GameTimer(), before);
    Time::SetTimeScale(1.0f);
    // Shows that the timer was only paused: it picks up again without being restarted.
    Frames(10);
    EXPECT_LT(GameManager::GameTimer(), before);
    MatchAll();
    const float atWin = GameManager::GameTimer();
    Frames(60);
    EXPECT_FLOAT_EQ(GameManager::GameTimer(), atWin) << "the time shown stays where it was";
}

TEST_F(GameFlowTest, SkipsFailLevelsUntilTheStrikeAfterTheLastAllowedEndsTheGame) {
    RulesOff();
    // Two strikes are allowed, so skips one and two give 1 and 2 strikes and fail the level. The
    // third gives 3 > 2 and ends the run.
    record->Strikes = 2;
    Listen();
    Start();
    GameManager::CallLevelSkip();
    EXPECT_EQ(levelsFailed, 1);
    // A failed level does not start the next one by itself; the test has to ask for it.
    manager->InitializeGamePlay();
    GameManager::CallLevelSkip();
    EXPECT_EQ(levelsFailed, 2);
    EXPECT_EQ(gameOvers, 0);
    manager->InitializeGamePlay();
    GameManager::CallLevelSkip();
    // The last skip raises OnGameOver in place of OnLevelFailed, so listeners get one event or the
    // other, not both.
    EXPECT_EQ(levelsFailed, 2);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(ProgressManager::Strikes(), 3);
    // The level number advances on the skip that ends the game too: 1 plus three skips is 4.
    EXPECT_EQ(ProgressManager::CurrentLevel(), 4);
}

TEST_F(GameFlowTest, QuitLeavesTheCountersAndLoadsTheMenu) {
    RulesOff();
    Start();
    MatchAll();
    const int score = ProgressManager::Score();
    GameManager::CallQuit();
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Lose);
    // The scene change is carried out by the frame loop, so the menu is checked only after a
    // frame.
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveScene()->Name(), "Main Menu");
    EXPECT_FALSE(GameManager::HasInstance()) << "the game manager goes with its scene";
    EXPECT_EQ(ProgressManager::Score(), score);
    EXPECT_EQ(ProgressManager::CurrentLevel(), 2);
    // The progress counters outlive the game scene but the game manager does not. The call must
    // throw before it adds a strike, or the run's result would be altered from the menu.
    EXPECT_THROW(GameManager::CallLevelSkip(), NullReferenceError);
    EXPECT_EQ(ProgressManager::Strikes(), 0) << "a failing end-of-level call changes nothing first";
}

TEST_F(GameFlowTest, RuleListOrderAndOnlyTheShuffleWhenEverythingIsOff) {
    record->UseTimer = true;
    UserPreferences::SetExtraHolesRuleEnabled(true);
    Start();
    // A reference, so the checks after the second InitializeGamePlay see the rebuilt list.
    auto& rules = manager->GameRulesList;
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_TRUE(dynamic_cast<TimerRule*>(rules[0].get()));
    EXPECT_TRUE(dynamic_cast<CreateExtraEmptySquaresAtStart*>(rules[1].get()));
    EXPECT_TRUE(dynamic_cast<RotateTilesRule*>(rules[2].get()));
    EXPECT_TRUE(dynamic_cast<FlipTilesRule*>(rules[3].get()));
    EXPECT_TRUE(dynamic_cast<ShuffleTilesAtStart*>(rules[4].get()));
    // Each of the five rules has its own coroutine under way after the first frame.
    EXPECT_EQ(manager->RunningGameRulesCoroutines.size(), 5u);

    RulesOff();
    record->UseTimer = false;
    // Preferences and record are read again for every level, and the old rules are dropped first;
    // otherwise the list would hold more than the one shuffle.
    manager->InitializeGamePlay();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_TRUE(dynamic_cast<ShuffleTilesAtStart*>(rules[0].get()));
}

TEST_F(GameFlowTest, BoardSoundsForDropsTurnsAndFlips) {
    RulesOff();
    Start();
    EXPECT_TRUE(SoundsPlaying().empty()) << "the rules' silent turns and flips play nothing";
    // All cases act on this one tile in order, so each starts from the state the previous one
    // left.
    PlayerTile& tile = *board->PlayerTiles()[0];
    const struct {
        std::function<void()> act;
        const char* sound;
    } cases[] = {
        {[&] { tile.TryMatch(false, false); }, "TileDrop"},
        {[&] { tile.TryMatch(false, true); }, "TileMatchFail"},
        {[&] { tile.TryMatch(true, true); }, "TileMatchSuccess"},
        {[&] { tile.Rotate(Tile::RotationDirection::Clockwise, true); }, "TileRotate"},
        {[&] { tile.Flip(Tile::FlipDirection::Vertically, true); }, "TileFlip"},
        {[&] { tile.Flip(Tile::FlipDirection::Vertically, false); }, nullptr},
    };
    for (const auto& c : cases) {
        // Sounds play in real time; what a case starts is what is new afterwards.
        std::multiset<std::string> started;
        // A multiset, because the same sound may be playing more than once.
        for (auto& name : SoundsPlaying()) started.insert(name);
        c.act();
        std::vector<std::string> fresh;
        for (auto& name : SoundsPlaying()) {
            // Each name still playing uses up one earlier copy. With one TileDrop before and two
            // after, the first is struck off and the second counts as fresh. Erasing by iterator
            // removes a single copy, where erasing by name would remove them all.
            auto it = started.find(name);
            if (it != started.end())
                started.erase(it);
            else
                fresh.push_back(name);
        }
        // A null sound means silence is expected; it is tested first because a std::string cannot
        // be built from a null pointer.
        if (c.sound)
            EXPECT_EQ(fresh, std::vector<std::string>{c.sound});
        else
            EXPECT_TRUE(fresh.empty());
    }
}

}  // namespace
}  // namespace tessarin
