// Levels of the shipped game scene played with keys and a game controller
// alone: SDL key and controller events in, the board's own drop and taps out.
// The test reads the board to decide (as the automatic player does) but acts
// only through keys.
#include <SDL.h>

#include <filesystem>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/TileHint.h"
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
                case TilePlanner::Tap::CounterClockwise:
                    pad ? Pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) : Press(KeyCodes::Q);
                    break;
                case TilePlanner::Tap::Clockwise:
                    pad ? Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) : Press(KeyCodes::E);
                    break;
                case TilePlanner::Tap::MirrorColumns:
                    pad ? Pad(SDL_CONTROLLER_BUTTON_X) : Press(KeyCodes::Z);
                    break;
                case TilePlanner::Tap::MirrorRows:
                    pad ? Pad(SDL_CONTROLLER_BUTTON_Y) : Press(KeyCodes::X);
                    break;
            }
        }
    };

    // Moves the selection (or, carrying, the target) onto `tile`; d-pad right wraps no row, so it steps back
    // with left.
    static void SelectWith(const Controls& controls, const Tile& tile) {
        auto at = [] {
            return Keys().Carrying() ? static_cast<const Tile*>(Keys().Target().Get())
                                     : Keys().Selected().Get();
        };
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
        EXPECT_TRUE(move.player->IsMatched)
            << move.player->Owner().Name() << " did not match " << move.game->Owner().Name();
    }

    static void StartLevel(bool flip, bool rotate, bool holes,
                           const char* difficulty = widget::kEasiestButton) {
        UserPreferences::SetFlipRuleEnabled(flip);
        UserPreferences::SetRotateRuleEnabled(rotate);
        UserPreferences::SetExtraHolesRuleEnabled(holes);
        ToMenu();
        Click(difficulty);
        RunSeconds(1.0f);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }

    static void PlayLevel(const Controls& controls) {
        const int score = ProgressManager::Score();
        int expected = 0;
        for (const auto& game : GameManager::GameBoard().GameTiles()) expected += 1 + game->Gems();
        controls.Next();  // shows the selection
        ASSERT_TRUE(Keys().SelectionShown());
        for (int placed = 0; placed < 5 && GameManager::CurrentGameState() == GameState::InProgress;
             ++placed) {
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
        SCOPED_TRACE("mirror " + std::to_string(setup & 1) + " turn " + std::to_string((setup >> 1) & 1) +
                     " holes " + std::to_string((setup >> 2) & 1));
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
    StartLevel(true, true, true, widget::kHardButton);
    PlayLevel(Controls{true});
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPlayTest, EscapePutsACarriedTileBackBeforeItPauses) {
    Random::Seed(5);
    StartLevel(false, false, false, widget::kEasyButton);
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
    EXPECT_FALSE(Shown(widget::kPauseScreen));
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
    EXPECT_FALSE(Shown(widget::kPauseScreen));

    // With nothing carried, Escape pauses, and the board takes no keys under the pause:
    // Return presses the pause's first button, Resume, and picks nothing up.
    Press(KeyCodes::Escape);
    ASSERT_TRUE(Shown(widget::kPauseScreen));
    const Ref<PlayerTile> before = Keys().Selected();
    Press(KeyCodes::Q);
    EXPECT_EQ(Keys().Selected(), before);
    Press(KeyCodes::Return);
    EXPECT_FALSE(Keys().Carrying());
    EXPECT_FALSE(Shown(widget::kPauseScreen));

    // A drop that does not fit goes back to the slot.
    Press(KeyCodes::Tab);
    const Ref<PlayerTile> other = Keys().Selected();
    Press(KeyCodes::Return);
    const glm::vec3 otherSlot = other->Owner().GetComponentInChildren<Draggable>()->StartPosition();
    for (int i = 0; i < 5 && (Keys().Target()->IsMatched || other->MatchesWith(*Keys().Target())); ++i)
        Press(KeyCodes::Tab);
    ASSERT_FALSE(other->MatchesWith(*Keys().Target()));
    Press(KeyCodes::Return);
    RunSeconds(0.5f);
    EXPECT_FALSE(other->IsMatched);
    EXPECT_EQ(other->GetTransform().Position(), otherSlot);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(KeyboardPlayTest, ThePointerHidesTheSelectionAndAnEndedLevelTakesNoKeys) {
    Random::Seed(9);
    StartLevel(false, true, false, widget::kEasyButton);
    Press(KeyCodes::Left);
    ASSERT_TRUE(Keys().SelectionShown());
    ASSERT_TRUE(Shown(KeyboardPlay::kRingName));
    // A tile carried when the mouse moves goes back; the selection hides.
    Press(KeyCodes::Return);
    ASSERT_TRUE(Keys().Carrying());
    MouseEvent(SDL_MOUSEMOTION, {100, 100});
    Frames(1);
    MouseEvent(SDL_MOUSEMOTION, {300, 300});
    Frames(2);
    EXPECT_FALSE(Keys().Carrying());
    EXPECT_FALSE(Keys().SelectionShown());
    EXPECT_FALSE(Shown(KeyboardPlay::kRingName));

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
    EXPECT_FALSE(Shown(KeyboardPlay::kRingName));
}

TEST_F(KeyboardPlayTest, TurnAndMirrorKeysActOnlyWhereTheLevelHasThoseAreas) {
    const struct {
        bool flip, rotate;
        std::int32_t key;
        bool changes;
    } cases[] = {
        {false, true, KeyCodes::E, true},
        {false, true, KeyCodes::Z, false},
        {true, false, KeyCodes::X, true},
        {true, false, KeyCodes::Q, false},
    };
    for (const auto& c : cases) {
        Random::Seed(11);
        StartLevel(c.flip, c.rotate, false, widget::kEasyButton);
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

TEST_F(KeyboardPlayTest, SAsksToSkipOnlyWhereTheLevelCanBeSkipped) {
    for (const auto& [difficulty, skippable] :
         {std::pair{widget::kEasiestButton, true}, std::pair{widget::kEasyButton, false}}) {
        SCOPED_TRACE(difficulty);
        StartLevel(false, false, false, difficulty);
        Press(KeyCodes::S);
        EXPECT_EQ(Shown(widget::kSkipScreen), skippable);
        EXPECT_EQ(GameManager::CurrentGameState(), GameState::InProgress) << "S only asks";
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

namespace tessarin {
namespace {

// The selection and a hint as drawn, on a wide and an upright screen: the
// rings' colours read back where the rings lie, and pictures for a person.
class KeyboardPlayPictures : public KeyboardPlayTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    static std::string Picture(const std::string& name) {
        const auto folder = std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        const auto size = GetParam();
        const auto path =
            folder / (name + "-" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png");
        ScreenCapture::WritePng(path.string(), ScreenCapture::ReadScreen());
        return path.string();
    }
    // The colour on screen at the middle of the right side of a ring around `tile`.
    static Color RingColour(const Tile& tile) {
        const glm::vec3 at = tile.GetTransform().Position();
        const glm::vec3 scale = tile.GetTransform().LossyScale();
        const glm::vec3 side = at + glm::vec3(0.59f * scale.x, 0.1f, 0.0f);
        const glm::vec3 screen = Camera::Main()->WorldToScreenPoint(side);
        const Image image = ScreenCapture::ReadScreen();
        const std::uint8_t* p =
            image.At(static_cast<int>(screen.x), image.Height - 1 - static_cast<int>(screen.y));
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    }
};

TEST_P(KeyboardPlayPictures, TheSelectionAndAHintAreDrawnOnTheBoard) {
    Resize(GetParam().x, GetParam().y);
    SetStep(0.1f);
    Random::Seed(3);
    StartLevel(true, true, false, widget::kEasyButton);
    Press(KeyCodes::Right);
    Press(KeyCodes::Right);
    const Ref<PlayerTile> selected = Keys().Selected();
    Frames(1);
    const Color ring = RingColour(*selected);
    EXPECT_GT(ring.r, 0.8f);
    EXPECT_GT(ring.g, 0.7f);
    EXPECT_LT(ring.b, 0.6f);
    Picture("keyboard-selection");

    Press(KeyCodes::Return);
    Press(KeyCodes::Right);
    Frames(1);
    ASSERT_TRUE(Keys().Carrying());
    EXPECT_GT(RingColour(*Keys().Target()).r, 0.8f);
    Picture("keyboard-carried");
    Press(KeyCodes::Escape);

    // A board whose hint asks for a tap, for the picture.
    auto& hints = *FindObjectsOfType<TileHint>().at(0);
    for (int seed = 0; seed < 40 && !(hints.Next() && hints.Next()->tap); ++seed) {
        Random::Seed(100 + static_cast<std::uint64_t>(seed));
        GameManager::Instance().InitializeGamePlay();
        Frames(2);
    }
    ASSERT_TRUE(hints.Next() && hints.Next()->tap);
    Press(KeyCodes::H);
    ASSERT_TRUE(FindObjectsOfType<TileHint>().at(0)->Current());
    const auto hint = *FindObjectsOfType<TileHint>().at(0)->Current();
    Frames(1);
    const Color around = RingColour(*hint.game);
    EXPECT_LT(around.r, 0.6f);
    EXPECT_GT(around.g, 0.8f);
    Picture("hint");
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

INSTANTIATE_TEST_SUITE_P(Shapes, KeyboardPlayPictures,
                         ::testing::Values(glm::ivec2(1920, 1080), glm::ivec2(1080, 2340)),
                         [](const auto& test) {
                             return std::to_string(test.param.x) + "x" + std::to_string(test.param.y);
                         });

}  // namespace
}  // namespace tessarin
