// A level ends once: from the moment it is won, failed or skipped until the
// next one starts, the board takes no drop, turn or mirror, whatever screen
// is showing. Played with the mouse through the shipped scenes.
#include <SDL.h>

#include <set>

#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/gameboard/BoardHole.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

// Plays levels to their end with synthetic mouse input, then keeps on tapping and dragging to show
// that nothing more is counted. A test sets the rules, picks a difficulty through Choose, and asks
// TilePlanner for the moves that solve the dealt board. Play and Drag turn those moves into SDL
// events with frames in between. The state right after the end is kept as a Counters value and
// compared again after the extra input. Choose also hooks the manager's events, so the three
// tallies count from the first level's play onwards.
class LevelEndTest : public GameScenes {
protected:
    // The tests call this before Choose, so that the first level is already dealt under the wanted
    // rules.
    static void Rules(bool flip, bool rotate, bool holes) {
        UserPreferences::SetFlipRuleEnabled(flip);
        UserPreferences::SetRotateRuleEnabled(rotate);
        UserPreferences::SetExtraHolesRuleEnabled(holes);
    }
    // The handlers are added half a second after the click, when the first level has already
    // started. That start is therefore not in `started`, and a value of 1 later means that one
    // further level began.
    void Choose(const char* difficulty) {
        ToMenu();
        Click(difficulty);
        RunSeconds(0.5f);
        auto& manager = GameManager::Instance();
        manager.OnLevelStarted.Add([this] { ++started; });
        manager.OnLevelCompleted.Add([this] { ++completed; });
        manager.OnLevelFailed.Add([this] { ++failed; });
    }

    static glm::vec2 OnScreen(const GameObject& object) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(object.GetTransform().Position());
        return {p.x, p.y};
    }
    // Press, a few moves, and release: `midway` runs between the moves and the release.
    static void Drag(glm::vec2 from, glm::vec2 to, const std::function<void()>& midway = {}) {
        MouseEvent(SDL_MOUSEMOTION, from);
        MouseEvent(SDL_MOUSEBUTTONDOWN, from);
        Frames(1);
        // The pointer goes in sixths of the way with a frame after each, so step 3 is halfway and
        // step 6 lands exactly on `to`. With the press and release frames a drag takes 8 frames,
        // plus whatever `midway` runs.
        for (int step = 1; step <= 6; ++step) {
            MouseEvent(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 6.0f));
            Frames(1);
        }
        // The button is still down here and the pointer is already at `to`, so `midway` can change
        // the game under a held tile.
        if (midway) midway();
        MouseEvent(SDL_MOUSEBUTTONUP, to);
        Frames(1);
    }
    // Plays the planned moves with the mouse: the taps on the tile's areas, then the drag.
    static void Play(const std::vector<TilePlanner::Move>& moves) {
        for (const auto& move : moves) {
            // The taps come before the drag because the tile matches its game tile only in the
            // pattern they leave it with. A plan for a level without turns or mirrors has no taps,
            // and the move is just the drag.
            for (const auto& area : move.taps) ClickAt(OnScreen(area->Owner()));
            Drag(OnScreen(move.player->Owner()), OnScreen(move.game->Owner()));
        }
    }
    // The defaulted comparison covers all four numbers, so one EXPECT_EQ on two snapshots catches
    // a change in any of them.
    struct Counters {
        int level, score, strikes, streak;
        bool operator==(const Counters&) const = default;
    };
    static Counters Now() {
        return {ProgressManager::CurrentLevel(), ProgressManager::Score(), ProgressManager::Strikes(),
                ProgressManager::CurrentStreak()};
    }
    static int Matched() { return GameManager::TilesMatched(); }
    // Taps every turn and mirror area of every tile and drags every tile onto every game tile.
    static void TryEverything() {
        // With five tiles in each row this makes 25 drags of 8 frames, 200 frames in all. At the
        // step of QuickFrames that is a third of a second, which leaves room for the taps within a
        // two-second countdown.
        auto& board = GameManager::GameBoard();
        for (auto& player : board.PlayerTiles()) {
            for (auto& area : player->Owner().GetComponentsInChildren<Hotspot>())
                ClickAt(OnScreen(area->Owner()));
            for (auto& game : board.GameTiles()) {
                Drag(OnScreen(player->Owner()), OnScreen(game->Owner()));
                // Going on would play the new level and blur what the caller checks next, so the
                // state is left as it was found.
                if (GameManager::CurrentGameState() == GameState::InProgress)
                    return;  // a level came back to life
            }
        }
    }

    // The end screens count down two seconds of real time: small frames fit every try into them.
    static void QuickFrames() { SetStep(1.0f / 600.0f); }

    int started = 0, completed = 0, failed = 0;
};

TEST_F(LevelEndTest, AWonLevelTakesNoDragTurnOrMirrorDuringTheCountdown) {
    Rules(true, true, false);
    Choose(widget::kEasiestButton);
    // The plan is made while the tiles are unsolved and is used again after the win, to find each
    // tile's game tile and slot.
    const auto plan = TilePlanner::Plan(GameManager::GameBoard());
    ASSERT_EQ(plan.size(), 5u);
    Play(plan);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Win) << "the mouse matched all five";
    ASSERT_EQ(completed, 1);
    const Counters won = Now();
    // The level number moves on at the win itself, not when the next level starts. That is why it
    // is still 2 once level 2 is in play.
    EXPECT_EQ(won.level, 2);
    Frames(1);
    // The screen over the board takes the presses, as the pause, skip and game-over screens do.
    for (const auto& move : plan)
        EXPECT_TRUE(UISystem::Raycast(OnScreen(move.player->Owner()))) << move.player->Owner().Name();
    QuickFrames();

    // Every matched tile dragged off and back onto its game tile, and every area tapped.
    auto& board = GameManager::GameBoard();
    // Counting starts after the plan was played, so the taps that solved the level are not in it.
    // The patterns taken beside it would also show a turn that raised no event.
    int turnsOrMirrors = 0;
    std::vector<Matrix> patterns;
    for (auto& player : board.PlayerTiles()) {
        player->OnRotate.Add([&] { ++turnsOrMirrors; });
        player->OnFlip.Add([&] { ++turnsOrMirrors; });
        patterns.push_back(player->NodeMatrix());
    }
    for (const auto& move : plan) {
        // Both points are taken before the first drag. The tile now lies on its game tile, so `on`
        // is where it has to be picked up.
        const glm::vec2 on = OnScreen(move.game->Owner());
        const glm::vec2 slot = OnScreen(move.player->ConnectedHole->Owner());
        // Were this drag accepted, the tile would come loose, and the drag back would match it a
        // second time and could complete the level again.
        Drag(on, slot);
        for (auto& area : move.player->Owner().GetComponentsInChildren<Hotspot>())
            ClickAt(OnScreen(area->Owner()));
        Drag(slot, on);
    }
    EXPECT_EQ(Now(), won) << "the counters changed after the level was won";
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(turnsOrMirrors, 0);
    // This has to hold before the patterns are compared: once the next level is dealt,
    // PlayerTiles() no longer holds the tiles they were taken from.
    ASSERT_TRUE(Shown(widget::kLevelCompletedScreen)) << "every try fell within the countdown";
    for (std::size_t i = 0; i < patterns.size(); ++i)
        EXPECT_EQ(board.PlayerTiles()[i]->NodeMatrix(), patterns[i]) << i;
    EXPECT_EQ(Matched(), 5) << "the won level's tiles stay where they were matched";

    // The normal step is put back, and 2.1 seconds then outlast the two-second countdown even if
    // the tries had used none of it.
    SetStep(kStep);
    RunSeconds(2.1f);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(ProgressManager::CurrentLevel(), 2) << "level 2 is played";
    EXPECT_EQ(started, 1);
    // The streamed front() is evaluated only when the check fails, so it is never called on an
    // empty list.
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, ASkippedLevelCannotBeWonDuringTheFailedCountdown) {
    Rules(false, false, false);
    Choose(widget::kEasiestButton);
    // The plan is made before the skip, while the level can still be won, so that playing it below
    // would win if the board took the drops.
    const auto plan = TilePlanner::Plan(GameManager::GameBoard());
    ASSERT_EQ(plan.size(), 5u);
    Click(widget::kSkipLevelButton);
    Click(widget::kConfirmSkipButton);
    ASSERT_TRUE(Shown(widget::kLevelFailedScreen));
    const Counters skipped = Now();
    EXPECT_EQ(skipped.strikes, 1);

    QuickFrames();
    // The winning moves go first, then every other pairing, so a board that only refused correct
    // drops, or only wrong ones, would be noticed.
    Play(plan);
    EXPECT_EQ(Now(), skipped);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Lose);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Matched(), 0);
    TryEverything();
    EXPECT_EQ(Now(), skipped);
    ASSERT_TRUE(Shown(widget::kLevelFailedScreen)) << "every try fell within the countdown";

    SetStep(kStep);
    // The failed screen takes half a second of game time and then two seconds of real time, so 2.6
    // seconds are just enough.
    RunSeconds(2.6f);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(started, 1) << "one level start after the skip";
    EXPECT_EQ(failed, 1);
    // The skip had already moved the level number on and added the strike, so the start of the
    // next level adds nothing to either.
    EXPECT_EQ(Now(), skipped);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, ATileHeldWhenTheClockRunsOutIsNotMatchedByItsDrop) {
    Rules(false, false, false);
    Choose(widget::kEasyButton);
    auto plan = TilePlanner::Plan(GameManager::GameBoard());
    ASSERT_EQ(plan.size(), 5u);
    // The last move is copied out before pop_back() destroys it. Four matches leave the level one
    // drop short of a win.
    const auto last = plan.back();
    plan.pop_back();
    Play(plan);
    ASSERT_EQ(Matched(), 4);
    const Counters before = Now();

    // The last tile is carried over its game tile as the time runs out, and let go on the failed screen.
    Drag(OnScreen(last.player->Owner()), OnScreen(last.game->Owner()), [] {
        // A twentieth of a second is left on the clock and 0.3 seconds are run, so the level fails
        // while the button is down. A failed ASSERT in here leaves just this lambda, and the drag
        // still ends with its release.
        GameManager::SetGameTimer(0.05f);
        RunSeconds(0.3f);
        ASSERT_TRUE(Shown(widget::kLevelFailedScreen));
    });
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Lose);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ProgressManager::Strikes(), before.strikes + 1);
    EXPECT_EQ(ProgressManager::Score(), before.score);
    // A level that ran out of time is not repeated: the number goes up by one, as it does after a
    // win.
    EXPECT_EQ(ProgressManager::CurrentLevel(), before.level + 1);
    EXPECT_FALSE(last.player->IsMatched) << "the drop after the end went back to its slot";
    QuickFrames();
    TryEverything();
    EXPECT_TRUE(Shown(widget::kLevelFailedScreen)) << "every try fell within the countdown";
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Lose);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, ASecondEndOfTheSameLevelChangesNothing) {
    Rules(false, false, false);
    Choose(widget::kEasiestButton);
    using End = void (*)();
    // A lambda without captures converts to a plain function pointer, which lets it share an array
    // with the two static calls.
    const End win = [] { MatchEveryTile(); };
    const End ends[] = {win, GameManager::CallLevelSkip, GameManager::CallGameOver};
    // Three ways to end a level give nine ordered pairs, among them each way followed by itself.
    for (const End first : ends) {
        for (const End second : ends) {
            // Three seconds outlast both the two-second completed countdown and the 2.5 seconds of
            // the failed screen.
            RunSeconds(3.0f);  // the next level is in play
            ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
            // Without the reset the failures would add up to the allowed strikes, and the run
            // would stop at the game-over screen, which waits for a click instead of starting a
            // level.
            ProgressManager::SetStrikes(0);
            first();
            const Counters once = Now();
            const int events = completed + failed;
            // No frame runs between the two ends, so the second one arrives before any screen or
            // countdown has had time to react.
            second();
            EXPECT_EQ(Now(), once);
            EXPECT_EQ(completed + failed, events);
        }
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, TheHolesHoldOnlyTheMarkersOfTheLevelInPlay) {
    Rules(false, false, false);
    Choose(widget::kEasiestButton);
    auto holes = FindGameObject("Holes");
    ASSERT_TRUE(holes);
    // The levels run on without a return to the menu, so markers left behind by any of them would
    // pile up under the same parent.
    for (int level = 1; level <= 10; ++level) {
        if (level == 4) {
            Click(widget::kSkipLevelButton);  // a failure leaves its tiles unmatched
            Click(widget::kConfirmSkipButton);
        } else {
            MatchEveryTile();
        }
        RunSeconds(3.0f);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress) << "level " << level;
        auto& board = GameManager::GameBoard();
        std::set<const GameObject*> tiles;
        for (const auto& tile : board.PlayerTiles()) tiles.insert(&tile->Owner());
        const Transform& parent = holes->GetTransform();
        // Five markers for five player tiles: a leftover would raise the count, and the check
        // below catches one that took the place of a current marker.
        ASSERT_EQ(parent.ChildCount(), 5u) << "after level " << level;
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            auto marker = parent.GetChild(i).Owner().GetComponent<BoardHole>();
            ASSERT_TRUE(marker);
            // TileTransform yields a GameObject here, despite its name, so it is looked up among
            // the owners of the current tiles.
            EXPECT_TRUE(tiles.count(marker->TileTransform.Get()))
                << "a marker of an earlier level, after level " << level;
        }
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, TheFailedCardSaysWhetherTheLevelWasSkippedOrRanOutOfTime) {
    // The title is looked up by name at each call, because quitting to the menu replaces the game
    // scene and with it the card.
    const auto title = [] { return FindGameObject("Level Failed Title")->GetComponent<Text>()->GetText(); };
    Choose(widget::kEasiestButton);
    Click(widget::kSkipLevelButton);
    Click(widget::kConfirmSkipButton);
    ASSERT_TRUE(Shown(widget::kLevelFailedScreen));
    EXPECT_EQ(title(), "Level skipped");
    RunSeconds(2.6f);

    // The clock of a timed game, on the same card.
    Click(widget::kPauseButton);
    Click(widget::kQuitButton);
    Click(widget::kConfirmQuitButton);
    Frames(2);
    Click(widget::kEasyButton);
    RunSeconds(1.0f);  // the clock is set after the level's first moments
    GameManager::SetGameTimer(0.05f);
    RunSeconds(0.3f);
    ASSERT_TRUE(Shown(widget::kLevelFailedScreen));
    EXPECT_EQ(title(), "Time's up");
    // The quit ended the first run with its one strike, and the new run counts from zero, so the
    // timeout gives 1 and not 2.
    EXPECT_EQ(ProgressManager::Strikes(), 1) << "the same strike";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(LevelEndTest, TheMenusSettingsSayNothingOfTheNextLevel) {
    ToMenu();
    Click(widget::kSettingsButton);
    ASSERT_TRUE(Shown(widget::kSettingsScreen));
    Click(widget::kMirrorToggle);
    Frames(1);
    EXPECT_FALSE(Shown(widget::kChangesLabel)) << "no level runs under the menu";
    Click(widget::kSettingsDone);
    Click(widget::kEasiestButton);
    Click(widget::kPauseButton);
    Click(widget::kSettingsButton);
    // The same toggle is clicked as under the menu, so the level in play is the difference between
    // the two outcomes.
    Click(widget::kMirrorToggle);
    Frames(1);
    EXPECT_TRUE(Shown(widget::kChangesLabel)) << "in a game the line says when the change counts";
}

}  // namespace
}  // namespace tessarin
