// The hint in the shipped game scene: on a hundred seeded boards of every rule
// setup, following what it shows (its taps, then the drop on its game tile)
// always ends in a match; and its cost is taken once per tile.
#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/TileHint.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class TileHintTest : public GameScenes {
protected:
    static TileHint& Hint() { return *FindObjectsOfType<TileHint>().at(0); }
    static KeyboardPlay& Keys() { return *FindObjectsOfType<KeyboardPlay>().at(0); }
    static void Press(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static void FollowHintsToTheEnd(int& taps);
    static void AwaitNextLevel();
    static std::string ButtonText() {
        return FindGameObject(widget::kHintButton)->GetComponentInChildren<Text>()->GetText();
    }
    static void SetRules(int setup) {
        UserPreferences::SetFlipRuleEnabled(setup & 1);
        UserPreferences::SetRotateRuleEnabled(setup & 2);
        UserPreferences::SetExtraHolesRuleEnabled(setup & 4);
    }
};

// Follows hints, with keys, until the level ends; counts the taps they asked for.
void TileHintTest::FollowHintsToTheEnd(int& taps) {
    for (int step = 0; step < 40 && GameManager::CurrentGameState() == GameState::InProgress; ++step) {
        Press(KeyCodes::H);
        ASSERT_TRUE(Hint().Current()) << "no hint, with tiles left to place; step " << step << " plan "
                                      << TilePlanner::Plan(GameManager::GameBoard()).size() << " full "
                                      << TilePlanner::Plan(GameManager::GameBoard(), true).size() << " next "
                                      << Hint().Next().has_value() << " open " << Keys().BoardTakesInput();
        const auto hint = *Hint().Current();
        ASSERT_EQ(Keys().Selected().Get(), hint.tile.Get());
        ASSERT_TRUE(Shown(TileHint::kTileRingName) && Shown(TileHint::kGameRingName));
        if (hint.tile->IsMatched && (hint.tap || hint.game->IsMatched)) {
            // A matched tile in the way comes off first: carried, then Escape to its slot.
            Press(KeyCodes::Return);
            Press(KeyCodes::Escape);
            ASSERT_FALSE(hint.tile->IsMatched);
            continue;
        }
        ASSERT_FALSE(hint.game->IsMatched);
        if (hint.tap) {
            ASSERT_TRUE(Shown(TileHint::kTapPatchName));
            ASSERT_TRUE(hint.tap->Owner().GetTransform().IsChildOf(hint.tile->GetTransform()));
            const std::int32_t key[] = {KeyCodes::X, KeyCodes::Z, KeyCodes::E, KeyCodes::Q};
            const Matrix before = hint.tile->NodeMatrix();
            Press(key[static_cast<int>(*TilePlanner::TapOfArea(hint.tap->Owner().Name()))]);
            ASSERT_NE(hint.tile->NodeMatrix(), before) << "the hinted tap did nothing";
            EXPECT_FALSE(Hint().Current()) << "a hint outlives the tap it asked for";
            ++taps;
            continue;
        }
        // No tap: it fits as it lies; carry it onto the hinted game tile.
        ASSERT_TRUE(hint.tile->MatchesWith(*hint.game));
        Press(KeyCodes::Return);
        for (int i = 0; i < 6 && Keys().Target() != hint.game; ++i) Press(KeyCodes::Tab);
        Press(KeyCodes::Return);
        ASSERT_TRUE(hint.tile->IsMatched);
        ASSERT_EQ(hint.tile->MatchedTile.Get(), hint.game.Get());
    }
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win);
}

// The game's own next level, once the last one's card has gone.
void TileHintTest::AwaitNextLevel() {
    for (int i = 0; i < 600 && (GameManager::CurrentGameState() != GameState::InProgress ||
                                Shown(widget::kLevelCompletedScreen));
         ++i)
        Frames(1);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    Frames(2);
    Press(KeyCodes::Down);  // the selection shows, and follows the hint's tile
}

TEST_F(TileHintTest, FollowingTheHintAlwaysLeadsToAMatch) {
    ToMenu();
    Click(widget::kEasiestButton);
    RunSeconds(1.0f);
    int taps = 0;
    for (int seed = 0; seed < 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SetRules(seed % 8);
        Random::Seed(5000 + static_cast<std::uint64_t>(seed));
        if (seed == 0) GameManager::Instance().InitializeGamePlay();
        AwaitNextLevel();
        FollowHintsToTheEnd(taps);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(taps, 100) << "the boards asked for too few taps to try the hint's taps";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(TileHintTest, WhenMatchedTilesStrandTheRestTheHintMovesOne) {
    ToMenu();
    Click(widget::kEasiestButton);
    RunSeconds(1.0f);
    SetRules(1);  // mirrored tiles: those that fit at once get placed first, and may take another's place
    int stranded = 0, taps = 0;
    for (int seed = 0; seed < 300 && stranded < 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::Seed(9000 + static_cast<std::uint64_t>(seed));
        // A level left unfinished is replaced; a completed one is followed by the game's next.
        if (GameManager::CurrentGameState() == GameState::InProgress)
            GameManager::Instance().InitializeGamePlay();
        AwaitNextLevel();
        // Greedy pairing, first fit first, can leave a tile no free game tile it fits.
        auto& board = GameManager::GameBoard();
        for (const auto& player : board.PlayerTiles()) {
            for (const auto& game : board.GameTiles()) {
                if (game->IsMatched || !player->MatchesWith(*game)) continue;
                for (int i = 0; i < 6 && Keys().Selected() != player; ++i) Press(KeyCodes::Tab);
                Press(KeyCodes::Return);
                for (int i = 0; i < 6 && Keys().Target() != game; ++i) Press(KeyCodes::Tab);
                Press(KeyCodes::Return);
                ASSERT_TRUE(player->IsMatched);
                break;
            }
        }
        if (GameManager::CurrentGameState() != GameState::InProgress ||
            !TilePlanner::Plan(GameManager::GameBoard()).empty())
            continue;
        ++stranded;
        Press(KeyCodes::H);
        ASSERT_TRUE(Hint().Current());
        EXPECT_TRUE(Hint().Current()->tile->IsMatched) << "the way out moves a matched tile";
        FollowHintsToTheEnd(taps);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(stranded, 0) << "no seeded board stranded a tile";
}

TEST_F(TileHintTest, AHintCostsItsTilesPointsOnceOnTimedAndUntimedLevels) {
    for (const char* difficulty : {widget::kEasiestButton, widget::kHardButton}) {
        SCOPED_TRACE(difficulty);
        SetRules(0);
        Random::Seed(31);
        ToMenu();
        Click(difficulty);
        RunSeconds(1.0f);
        auto& manager = GameManager::Instance();
        const int score = ProgressManager::Score();
        const auto next = Hint().Next();
        ASSERT_TRUE(next);
        const int cost = TileHint::Points(*next->game);
        EXPECT_EQ(next->cost, cost);
        EXPECT_EQ(ButtonText(), "Hint  -" + std::to_string(cost));

        Click(widget::kHintButton);
        EXPECT_EQ(manager.HintPenalty, cost);
        EXPECT_EQ(FindGameObject("Level Score Value")->GetComponent<Text>()->GetText(),
                  std::to_string(-cost));
        // Asked again for the same tile, on show or after: nothing more.
        Press(KeyCodes::H);
        RunSeconds(2.5f);
        EXPECT_FALSE(Hint().Current());
        EXPECT_EQ(ButtonText(), "Hint  free");
        Click(widget::kHintButton);
        EXPECT_EQ(manager.HintPenalty, cost);

        // Under the pause there is no hint to ask for.
        Press(KeyCodes::Escape);
        ASSERT_TRUE(Shown(widget::kPauseScreen));
        Press(KeyCodes::H);
        EXPECT_EQ(manager.HintPenalty, cost);
        Press(KeyCodes::Escape);
        ASSERT_FALSE(Shown(widget::kPauseScreen));

        // The completed level scores its tiles and gems less the hint.
        int earned = 0;
        for (const auto& game : GameManager::GameBoard().GameTiles()) earned += 1 + game->Gems();
        MatchEveryTile();
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win);
        EXPECT_EQ(ProgressManager::Score(), score + earned - cost);
        FrameLoop::Reset();
    }
}

}  // namespace
}  // namespace tessarin
