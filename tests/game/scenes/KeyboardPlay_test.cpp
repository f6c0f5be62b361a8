// Levels of the shipped game scene played with keys and a game controller
// alone: SDL key and controller events in, the board's own drop and taps out.
// The test reads the board to decide (as the automatic player does) but acts
// only through keys.
#include <SDL.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class KeyboardPlayTest : public GameScenes {
protected:
    static KeyboardPlay& Keys() { return *FindObjectsOfType<KeyboardPlay>().at(0); }

    static void Press(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
    static void Pad(SDL_GameControllerButton button) {
        for (const Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = static_cast<Uint8>(button);
            Input::HandleEvent(e);
            Frames(1);
        }
    }

    // Keys or the controller's buttons for the same acts.
    struct Controls {
        bool pad = false;
        void Next() const { pad ? Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) : Press(KeyCodes::Tab); }
        void Confirm() const { pad ? Pad(SDL_CONTROLLER_BUTTON_A) : Press(KeyCodes::Return); }
        void Do(TilePlanner::Tap tap) const {
            switch (tap) {
                case TilePlanner::Tap::CounterClockwise: pad ? Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) : Press(KeyCodes::Q); break;
                case TilePlanner::Tap::Clockwise: pad ? Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) : Press(KeyCodes::E); break;
                case TilePlanner::Tap::MirrorColumns: pad ? Pad(SDL_CONTROLLER_BUTTON_X) : Press(KeyCodes::Z); break;
                case TilePlanner::Tap::MirrorRows: pad ? Pad(SDL_CONTROLLER_BUTTON_Y) : Press(KeyCodes::X); break;
            }
        }
    };

    // Moves the selection (or, carrying, the target) onto `tile`; d-pad right wraps no row, so it steps back with left.
    static void SelectWith(const Controls& controls, const Tile& tile) {
        auto at = [] { return Keys().Carrying() ? static_cast<const Tile*>(Keys().Target().Get()) : Keys().Selected().Get(); };
        for (int i = 0; i < 12 && at() != &tile; ++i) {
            if (controls.pad && i >= 5)
                Pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            else
                controls.Next();
        }
        ASSERT_EQ(at(), &tile) << "the selection never reached " << tile.Owner().Name();
    }

    // Places one player tile as the plan says, with keys only; returns the moves made.
    static void PlayMove(const Controls& controls, const TilePlanner::Move& move) {
        SelectWith(controls, *move.player);
        for (const auto& area : move.taps) controls.Do(*TilePlanner::TapOfArea(area->Owner().Name()));
        controls.Confirm();
        ASSERT_TRUE(Keys().Carrying());
        SelectWith(controls, *move.game);
        controls.Confirm();
        RunSeconds(0.3f);
        EXPECT_TRUE(move.player->IsMatched) << move.player->Owner().Name() << " did not match " << move.game->Owner().Name();
    }

    static void StartLevel(bool flip, bool rotate, bool holes, const char* difficulty = "Easiest") {
        UserPreferences::SetFlipRuleEnabled(flip);
        UserPreferences::SetRotateRuleEnabled(rotate);
        UserPreferences::SetExtraHolesRuleEnabled(holes);
        ToMenu();
        Click(std::string(difficulty) + " Button");
        RunSeconds(1.0f);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }

    static void PlayLevel(const Controls& controls) {
        const int score = ProgressManager::Score();
        int expected = 0;
        for (const auto& game : GameManager::GameBoard().GameTiles()) expected += 1 + game->Gems();
        controls.Next();  // shows the selection
        ASSERT_TRUE(Keys().SelectionShown());
        for (int placed = 0; placed < 5 && GameManager::CurrentGameState() == GameState::InProgress; ++placed) {
            const auto plan = TilePlanner::Plan(GameManager::GameBoard());
            const auto move = TilePlanner::Next(plan);
            ASSERT_TRUE(move) << "no plan for the board";
            PlayMove(controls, *move);
            if (::testing::Test::HasFatalFailure()) return;
        }
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
        EXPECT_EQ(ProgressManager::Score(), score + expected);
    }
};

TEST_F(KeyboardPlayTest, KeysAloneCompleteALevelOnEveryRuleSetup) {
    for (int setup = 0; setup < 8; ++setup) {
        SCOPED_TRACE("mirror " + std::to_string(setup & 1) + " turn " + std::to_string((setup >> 1) & 1) + " holes " +
                     std::to_string((setup >> 2) & 1));
        Random::Seed(700 + static_cast<std::uint64_t>(setup));
        StartLevel(setup & 1, (setup >> 1) & 1, (setup >> 2) & 1);
        PlayLevel(Controls{false});
        if (HasFatalFailure()) return;
        FrameLoop::Reset();
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPlayTest, AGameControllerCompletesALevelWithEveryRule) {
    Random::Seed(42);
    StartLevel(true, true, true, "Hard");
    PlayLevel(Controls{true});
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPlayTest, EscapePutsACarriedTileBackBeforeItPauses) {
    Random::Seed(5);
    StartLevel(false, false, false, "Easy");
    auto& board = GameManager::GameBoard();
    Press(KeyCodes::Right);  // shows the selection on the first tile
    const Ref<PlayerTile> tile = Keys().Selected();
    ASSERT_TRUE(tile);
    const glm::vec3 slot = tile->GetTransform().Position();

    // Carried away from its slot, Escape brings it back and the game is not paused.
    Press(KeyCodes::Space);
    ASSERT_TRUE(Keys().Carrying());
    EXPECT_NE(tile->GetTransform().Position(), slot);
    Press(KeyCodes::Escape);
    EXPECT_FALSE(Keys().Carrying());
    EXPECT_FALSE(Shown("Pause"));
    RunSeconds(0.5f);
    EXPECT_EQ(tile->GetTransform().Position(), slot);
    EXPECT_FALSE(tile->IsMatched);

    // Carried off a game tile, Escape takes it off: both are free again.
    const auto move = *TilePlanner::Next(TilePlanner::Plan(board));
    PlayMove(Controls{false}, move);
    ASSERT_TRUE(move.player->IsMatched);
    Press(KeyCodes::Return);
    ASSERT_TRUE(Keys().Carrying());
    EXPECT_FALSE(move.game->IsMatched);  // free while the tile is in hand, as under a drag
    Press(KeyCodes::Right);
    Press(KeyCodes::Escape);
    RunSeconds(0.3f);
    EXPECT_FALSE(move.player->IsMatched);
    EXPECT_FALSE(move.game->IsMatched);
    EXPECT_FALSE(Shown("Pause"));

    // With nothing carried, Escape pauses, and the board takes no keys under the pause.
    Press(KeyCodes::Escape);
    ASSERT_TRUE(Shown("Pause"));
    const Ref<PlayerTile> before = Keys().Selected();
    Press(KeyCodes::Return);
    EXPECT_FALSE(Keys().Carrying());
    Press(KeyCodes::Escape);

    // A drop that does not fit goes back to the slot.
    Press(KeyCodes::Tab);
    const Ref<PlayerTile> other = Keys().Selected();
    Press(KeyCodes::Return);
    const glm::vec3 otherSlot = other->Owner().GetComponentInChildren<Draggable>()->StartPosition();
    for (int i = 0; i < 5 && (Keys().Target()->IsMatched || other->MatchesWith(*Keys().Target())); ++i) Press(KeyCodes::Tab);
    ASSERT_FALSE(other->MatchesWith(*Keys().Target()));
    Press(KeyCodes::Return);
    RunSeconds(0.5f);
    EXPECT_FALSE(other->IsMatched);
    EXPECT_EQ(other->GetTransform().Position(), otherSlot);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPlayTest, ThePointerHidesTheSelectionAndAnEndedLevelTakesNoKeys) {
    Random::Seed(9);
    StartLevel(false, true, false, "Easy");
    Press(KeyCodes::Left);
    ASSERT_TRUE(Keys().SelectionShown());
    ASSERT_TRUE(Shown("Keyboard Selection"));
    // A tile carried when the mouse moves goes back; the selection hides.
    Press(KeyCodes::Return);
    ASSERT_TRUE(Keys().Carrying());
    MouseEvent(SDL_MOUSEMOTION, {100, 100});
    Frames(1);
    MouseEvent(SDL_MOUSEMOTION, {300, 300});
    Frames(2);
    EXPECT_FALSE(Keys().Carrying());
    EXPECT_FALSE(Keys().SelectionShown());
    EXPECT_FALSE(Shown("Keyboard Selection"));

    // Once the level is over, keys move nothing and turn nothing.
    Press(KeyCodes::Left);
    GameManager::CallLevelSkip();
    const Ref<PlayerTile> tile = Keys().Selected();
    ASSERT_TRUE(tile);
    const Matrix pattern = tile->NodeMatrix();
    Press(KeyCodes::E);
    Press(KeyCodes::Return);
    EXPECT_FALSE(Keys().Carrying());
    EXPECT_EQ(tile->NodeMatrix(), pattern);
    EXPECT_FALSE(Shown("Keyboard Selection"));
}

TEST_F(KeyboardPlayTest, TurnAndMirrorKeysActOnlyWhereTheLevelHasThoseAreas) {
    const struct {
        bool flip, rotate;
        std::int32_t key;
        bool changes;
    } cases[] = {
        {false, true, KeyCodes::E, true},  {false, true, KeyCodes::Z, false},
        {true, false, KeyCodes::X, true},  {true, false, KeyCodes::Q, false},
    };
    for (const auto& c : cases) {
        Random::Seed(11);
        StartLevel(c.flip, c.rotate, false, "Easy");
        Press(KeyCodes::Right);
        // A pattern every turn or mirror changes: one cell of a corner.
        auto& tile = *Keys().Selected();
        Matrix probe(tile.NodeMatrix().Width(), tile.NodeMatrix().Height());
        probe(0, 0) = 1;
        tile.SetNodeMatrix(probe);
        Press(c.key);
        EXPECT_EQ(tile.NodeMatrix() != probe, c.changes) << "key " << c.key;
        FrameLoop::Reset();
    }
}

TEST(KeyCodes, AreSdlsOwn) {
    EXPECT_EQ(KeyCodes::Escape, SDLK_ESCAPE);
    EXPECT_EQ(KeyCodes::Tab, SDLK_TAB);
    EXPECT_EQ(KeyCodes::Return, SDLK_RETURN);
    EXPECT_EQ(KeyCodes::Space, SDLK_SPACE);
    EXPECT_EQ(KeyCodes::KeypadEnter, SDLK_KP_ENTER);
    EXPECT_EQ(KeyCodes::Left, SDLK_LEFT);
    EXPECT_EQ(KeyCodes::Right, SDLK_RIGHT);
    EXPECT_EQ(KeyCodes::Up, SDLK_UP);
    EXPECT_EQ(KeyCodes::Down, SDLK_DOWN);
    EXPECT_EQ(KeyCodes::LeftShift, SDLK_LSHIFT);
    EXPECT_EQ(KeyCodes::RightShift, SDLK_RSHIFT);
    EXPECT_EQ(KeyCodes::LeftControl, SDLK_LCTRL);
    EXPECT_EQ(KeyCodes::LeftCommand, SDLK_LGUI);
    EXPECT_EQ(KeyCodes::Q, SDLK_q);
    EXPECT_EQ(KeyCodes::E, SDLK_e);
    EXPECT_EQ(KeyCodes::H, SDLK_h);
    EXPECT_EQ(KeyCodes::S, SDLK_s);
    EXPECT_EQ(KeyCodes::X, SDLK_x);
    EXPECT_EQ(KeyCodes::Z, SDLK_z);
}

}  // namespace
}  // namespace tessarin
