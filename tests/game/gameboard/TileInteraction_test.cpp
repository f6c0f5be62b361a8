// Playing by mouse and touch through the real frame loop: SDL events go in,
// the pointer system casts from the main camera into the tiles' colliders.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Window.h"
#include "game/gameboard/Configuration.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/HotspotVisualizer.h"
#include "game/gameboard/TilePlanner.h"
#include "support/BoardScene.h"
#include "support/InputEvents.h"
#include "support/TestWindow.h"

namespace tessarin {
namespace {

// Window size in pixels, shared by the window and the event helpers, so a point projected by the
// camera and a point carried by an event refer to the same picture.
constexpr int kWidth = 480, kHeight = 270;

// A test sets the rule preferences first, then calls StartLevel, then plays through MouseDrag,
// TouchDrag, Tap or single Send calls. The order matters because a player tile's turn and flip
// areas are built from the preferences in force when the tile is generated.
class InteractionTest : public BoardScene {
protected:
    // SetUp asks for the window before each test, but it is closed once, after the last test of
    // the suite.
    static void TearDownTestSuite() { Window::Close(); }

    void SetUp() override {
        BoardScene::SetUp();
        OpenTestWindow(kWidth, kHeight);
        auto cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetPosition({0, 9, -7.5f});
        // Pitching down by 50.19 degrees from height 9 brings the middle of the view to the ground
        // 9 / tan(50.19) = 7.5 units ahead. From z = -7.5 that is the world origin, so the board
        // lies around the centre of the picture.
        cameraObject->GetTransform().SetRotation(Euler(50.19f, 0, 0));
        camera = cameraObject->AddComponent<Camera>();
        camera->FieldOfView = 40.0f;
        Configuration::Unload();
        // Only the player tiles' areas take the pointer; the game tiles' boxes would shadow a matched tile.
        PointerEventSystem::SetSceneEventMask(LayerMask::GetMask({"PlayerTile"}));
    }

    // Gets a level ready for input. The two frames have to run before the first event, or an area
    // would take a press without knowing its tile. Listeners go on the tiles present at this
    // moment; tiles created later would not show up in `drops`.
    void StartLevel() {
        ProgressManager::Initialize(record);
        Frames(2);  // areas find their tiles and slots on their first frame
        for (auto& tile : board->PlayerTiles()) {
            tile->OnTryMatch.Add([this](bool match, bool over) { drops.emplace_back(match, over); });
        }
    }

    // Drops the depth and keeps the pixel position, which is the form the event helpers take.
    glm::vec2 ScreenOf(const glm::vec3& world) const {
        const glm::vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    static SDL_Event Mouse(Uint32 type, glm::vec2 p) { return MouseEvent(type, p, kHeight); }
    // SDL finger events carry coordinates normalised to 0..1, so this helper passes on both window
    // dimensions where the mouse helper passes the height alone. The finger id ties down, motion
    // and up events into one gesture and must stay the same throughout.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, glm::vec2 p) {
        return FingerEvent(type, id, p, glm::vec2(kWidth, kHeight));
    }
    // Each event gets a frame of its own, so the tiles have reacted to it before the next one is
    // sent. Checks placed right after a Send see the result of that event.
    static void Send(const SDL_Event& e) {
        Input::HandleEvent(e);
        FrameLoop::RunFrame();
    }

    // Presses at `from`, moves there in steps, releases at `to`.
    void MouseDrag(glm::vec2 from, glm::vec2 to) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, from));
        // The sixth step is 6/6 of the way, so the pointer already stands on `to` when the button
        // is released there. From x = 100 to x = 160 the moves land on 110, 120 and so on up to
        // 160.
        for (int step = 1; step <= 6; ++step)
            Send(Mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 6.0f)));
        Send(Mouse(SDL_MOUSEBUTTONUP, to));
    }
    void TouchDrag(glm::vec2 from, glm::vec2 to) {
        Send(Finger(SDL_FINGERDOWN, 42, from));
        for (int step = 1; step <= 6; ++step)
            Send(Finger(SDL_FINGERMOTION, 42, from + (to - from) * (static_cast<float>(step) / 6.0f)));
        Send(Finger(SDL_FINGERUP, 42, to));
        // One more frame after the finger lifts, so a late second drop would already be in `drops`
        // when a test counts them.
        Frames(1);
    }
    // No motion is sent between press and release, so the travel is zero and the gesture stays a
    // click instead of becoming a drag.
    void Tap(glm::vec2 at) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, at));
        Send(Mouse(SDL_MOUSEBUTTONUP, at));
    }
    // Projects the centre of one named area under the tile. A missing area fails the test through
    // the expectation, and the zero point is returned so that the null pointer is not followed.
    glm::vec2 AreaOf(PlayerTile& tile, const char* area) {
        Transform* found = tile.GetTransform().Find(std::string("Physics/Colliders/") + area);
        EXPECT_NE(found, nullptr) << area;
        return found ? ScreenOf(found->Position()) : glm::vec2(0.0f);
    }
    // Picks the first game tile in board order that the player tile does not fit as it lies. The
    // result is null when the tile fits them all, so a caller has to check it before use.
    Ref<GameTile> WrongTileFor(PlayerTile& player) {
        for (auto& game : board->GameTiles())
            if (!player.MatchesWith(*game)) return game;
        return nullptr;
    }
    // The tolerance applies to each coordinate separately, not to the distance between the points.
    static bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

    Ref<Camera> camera;
    // One entry per drop, in the order they happen: whether the tile matched, then whether it was
    // over a game tile. {false, false} is a drop on nothing, {false, true} a refusal by a tile,
    // {true, true} a match.
    std::vector<std::pair<bool, bool>> drops;
};

TEST_F(InteractionTest, DraggingEveryTileOntoItsGameTileSnapsItAndCompletesTheLevel) {
    RulesOff();
    // A counter and not a flag, so that a level completed twice would fail the check after the
    // loop.
    int completed = 0;
    manager->OnLevelCompleted.Add([&] { ++completed; });
    StartLevel();
    for (auto& player : board->PlayerTiles()) {
        // Looked up anew in each round, since the drags before it have already taken game tiles.
        auto game = FreeMatchFor(*player);
        ASSERT_TRUE(game);
        // Checked before each drag, so a completion raised too early, say after the fourth of the
        // five matches, fails in the next round.
        EXPECT_EQ(completed, 0);
        MouseDrag(ScreenOf(player->GetTransform().Position()), ScreenOf(game->GetTransform().Position()));
        EXPECT_TRUE(player->IsMatched);
        EXPECT_TRUE(game->IsMatched);
        EXPECT_EQ(player->MatchedTile.Get(), game.Get());
        EXPECT_EQ(game->MatchedTile.Get(), player.Get());
        EXPECT_TRUE(
            Near(player->GetTransform().Position(), game->GetTransform().Position() + glm::vec3(0, 0.08f, 0)))
            << "exactly the matched offset above the hit collider";
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
    EXPECT_EQ(drops, (std::vector<std::pair<bool, bool>>(5, {true, true}))) << "one drop per release";
}

TEST_F(InteractionTest, FailedDropsGoBackToTheSlot) {
    RulesOff();
    StartLevel();
    PlayerTile& player = *board->PlayerTiles()[0];
    // The slot is read before the first drag. The later checks and the later drags both start from
    // it, which works only while each failed drop really brings the tile back.
    const glm::vec3 slot = player.GetTransform().Position();

    MouseDrag(ScreenOf(slot), ScreenOf({0, 0, 3.2f}));  // beyond the game row: nothing below
    EXPECT_TRUE(Near(player.GetTransform().Position(), slot));
    auto wrong = WrongTileFor(player);
    ASSERT_TRUE(wrong);
    MouseDrag(ScreenOf(slot), ScreenOf(wrong->GetTransform().Position()));
    EXPECT_TRUE(Near(player.GetTransform().Position(), slot));
    EXPECT_FALSE(player.IsMatched);

    // A tile already taken refuses a second tile, even one that fits anything.
    PlayerTile& other = *board->PlayerTiles()[1];
    // Puts another tile in place by a real drag, so the game tile is taken through the same path
    // as in play.
    auto taken = FreeMatchFor(other);
    MouseDrag(ScreenOf(other.GetTransform().Position()), ScreenOf(taken->GetTransform().Position()));
    ASSERT_TRUE(other.IsMatched);
    // With every cell a hole the pattern fits any game tile, which leaves the occupied target as
    // the only reason to refuse. Fill edits the pattern in place, Generate rebuilds the tile from
    // it with the variant it already has, and the two frames let the new areas find their tile
    // before the next press.
    player.NodeMatrix().Fill(1);
    player.Generate();
    Frames(2);
    MouseDrag(ScreenOf(slot), ScreenOf(taken->GetTransform().Position()));
    EXPECT_TRUE(Near(player.GetTransform().Position(), slot));
    EXPECT_EQ(taken->MatchedTile.Get(), &other);
    // In order: dropped beyond the row, dropped on the wrong tile, the other tile's match, dropped
    // on the taken tile. A refusal by a taken tile reports the same pair as one by a tile that
    // does not fit.
    EXPECT_EQ(drops, (std::vector<std::pair<bool, bool>>{
                         {false, false}, {false, true}, {true, true}, {false, true}}));
}

TEST_F(InteractionTest, DraggingAMatchedTileAwayAndDroppingItOnNothingFreesBoth) {
    RulesOff();
    StartLevel();
    PlayerTile& player = *board->PlayerTiles()[2];
    const glm::vec3 slot = player.GetTransform().Position();
    auto game = FreeMatchFor(player);
    MouseDrag(ScreenOf(slot), ScreenOf(game->GetTransform().Position()));
    ASSERT_TRUE(game->IsMatched);
    // The drag has to start where the tile lies now, on its game tile, because the slot is empty.
    // The target is at z = 3.2, beyond the game row, so nothing is there to receive it. Both sides
    // of the match must be cleared, or the game tile would go on refusing others.
    MouseDrag(ScreenOf(player.GetTransform().Position()), ScreenOf({-1.0f, 0, 3.2f}));
    EXPECT_FALSE(game->IsMatched);
    EXPECT_FALSE(player.IsMatched);
    EXPECT_TRUE(Near(player.GetTransform().Position(), slot));
}

TEST_F(InteractionTest, TouchDragsAndDropsExactlyOnce) {
    RulesOff();
    StartLevel();
    PlayerTile& player = *board->PlayerTiles()[3];
    auto game = FreeMatchFor(player);
    TouchDrag(ScreenOf(player.GetTransform().Position()), ScreenOf(game->GetTransform().Position()));
    EXPECT_TRUE(player.IsMatched);
    // A gesture handled twice would still leave the tile matched; only the number of recorded
    // drops tells the difference.
    EXPECT_EQ(drops.size(), 1u);
}

// A finger that comes in one long step (a quick flick, or a browser handing over its moves few and
// far apart) carries the tile where a slow drag would, and the drop lands there.
TEST_F(InteractionTest, ATileCarriedInOneLongStepLiesWhereASlowDragPutsItAndDropsThere) {
    RulesOff();
    StartLevel();
    // Each tile onto its game tile in a pairing that strands none, the farthest pair first: the
    // longest steps the board offers.
    std::vector<std::pair<Ref<PlayerTile>, Ref<GameTile>>> pairs;
    // The planner pairs the board as a whole, so the pairs stay valid when they are played in
    // another order. Only the tiles are kept from each move: with the rules off a plain drag has
    // to be enough.
    for (const auto& move : TilePlanner::Plan(*board)) pairs.emplace_back(move.player, move.game);
    ASSERT_EQ(pairs.size(), board->PlayerTiles().size());
    // Measured in pixels on the screen and not in world units, since the length of the pointer's
    // step is what is being tested. It reads the tiles' current positions, so sorting has to
    // finish before the first tile is moved.
    const auto span = [&](const auto& pair) {
        return glm::distance(ScreenOf(pair.first->GetTransform().Position()),
                             ScreenOf(pair.second->GetTransform().Position()));
    };
    std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) { return span(a) > span(b); });
    bool first = true;
    for (auto& [player, game] : pairs) {
        ASSERT_TRUE(game);
        const glm::vec2 from = ScreenOf(player->GetTransform().Position());
        const glm::vec2 to = ScreenOf(game->GetTransform().Position());
        Send(Finger(SDL_FINGERDOWN, 5, from));
        if (first) {
            // Slowly there, where the tile lies after each small step, then back and there again at once.
            for (int step = 1; step <= 40; ++step)
                Send(Finger(SDL_FINGERMOTION, 5, from + (to - from) * (static_cast<float>(step) / 40.0f)));
            // The reference is the position reached by 40 small steps. The finger then goes back
            // to the start without lifting, so the same drag covers the whole distance again in a
            // single step, and both end positions must agree to within 0.001 units.
            const glm::vec3 slow = player->GetTransform().Position();
            Send(Finger(SDL_FINGERMOTION, 5, from));
            Send(Finger(SDL_FINGERMOTION, 5, to));
            EXPECT_LT(glm::distance(player->GetTransform().Position(), slow), 1e-3f)
                << "a step of " << glm::distance(from, to) << " px left the tile elsewhere";
            first = false;
        } else {
            // Just past the drag threshold, then the rest at once.
            Send(Finger(SDL_FINGERMOTION, 5,
                        from + glm::normalize(to - from) * (PointerEventSystem::DragThreshold() + 1.0f)));
            // The motion before this one went one pixel beyond the threshold, for example 11 px if
            // the threshold were 10, so the drag has begun close to the tile. This step then
            // covers all the remaining distance before the finger lifts.
            Send(Finger(SDL_FINGERMOTION, 5, to));
        }
        Send(Finger(SDL_FINGERUP, 5, to));
        Frames(1);
        EXPECT_TRUE(player->IsMatched)
            << "a step of " << glm::distance(from, to) << " px dropped it elsewhere";
    }
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
}

TEST_F(InteractionTest, CornersTurnEdgesMirrorAndMatchedTilesIgnoreTaps) {
    // Both rules must be on before the level starts, because the turn and flip areas exist only on
    // tiles generated with their rule enabled.
    UserPreferences::SetFlipRuleEnabled(true);
    UserPreferences::SetRotateRuleEnabled(true);
    record->Nodes = AnimationCurve::Constant(1, 100, 4);
    StartLevel();
    PlayerTile& player = *board->PlayerTiles()[0];
    int turns = 0, mirrors = 0;
    player.OnRotate.Add([&] { ++turns; });
    player.OnFlip.Add([&] { ++mirrors; });

    // Pairs each tapped area with the matrix operation that should have the same effect: the top
    // right corner turns clockwise, the bottom left one counter-clockwise, the left edge mirrors
    // left to right and the top edge top to bottom.
    const struct {
        const char* area;
        std::function<void(Matrix&)> expect;
    } cases[] = {
        {"Rotate Top Right", [](Matrix& m) { m.RotateRight(); }},
        {"Rotate Bottom Left", [](Matrix& m) { m.RotateLeft(); }},
        {"Flip Left", [](Matrix& m) { m.FlipHorizontally(); }},
        {"Flip Top", [](Matrix& m) { m.FlipVertically(); }},
    };
    for (const auto& c : cases) {
        // The pattern is not reset between cases, so the expectation starts from whatever the
        // earlier taps left. It has to be a clone taken before the tap, since NodeMatrix gives
        // access to the tile's live pattern.
        Matrix expected = player.NodeMatrix().Clone();
        c.expect(expected);
        Tap(AreaOf(player, c.area));
        EXPECT_TRUE(player.NodeMatrix().IsValuesMatch(expected.Values())) << c.area;
    }
    // A symmetric pattern can equal its own turned or mirrored form, so the comparison in the loop
    // may pass without a change. These counts show that each tap was acted on, and just once.
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(mirrors, 2);

    // Set by hand, without a game tile, so the tile stays in its slot and its areas are still
    // where the taps will land.
    player.IsMatched = true;
    // This corner is not among those tapped above, so its blink has not started yet and its timer
    // is still infinite. Any reaction to the tap below would make it finite.
    auto* corner = player.GetTransform().Find("Physics/Colliders/Rotate Top Left");
    auto* centre = player.GetTransform().Find("Physics/Colliders/Center Drag");
    Tap(AreaOf(player, "Rotate Top Left"));
    Tap(AreaOf(player, "Center Drag"));
    EXPECT_EQ(turns, 2) << "a matched tile ignores taps";
    EXPECT_TRUE(std::isinf(corner->Owner().GetComponent<HotspotVisualizer>()->Timer()))
        << "no blink on an edge of a matched tile";
    EXPECT_LE(centre->Owner().GetComponent<HotspotVisualizer>()->Timer(), 1.0f) << "the centre still blinks";
}

TEST_F(InteractionTest, LeavingTheWindowCancellingATouchAndTwoFingersNeverStrandATile) {
    RulesOff();
    StartLevel();
    // Both outcomes are accepted because an interrupted drag is dropped wherever the tile happens
    // to be, and that may be over a game tile it fits. What must not happen is a tile left lying
    // between the two.
    auto inSlotOrMatched = [](PlayerTile& tile, glm::vec3 slot) {
        return Near(tile.GetTransform().Position(), slot) || tile.IsMatched;
    };
    PlayerTile& a = *board->PlayerTiles()[0];
    PlayerTile& b = *board->PlayerTiles()[1];
    const glm::vec3 slotA = a.GetTransform().Position(), slotB = b.GetTransform().Position();

    Send(Mouse(SDL_MOUSEBUTTONDOWN, ScreenOf(slotA)));
    Send(Mouse(SDL_MOUSEMOTION, ScreenOf(slotA) + glm::vec2(40, 30)));
    // No button release is sent, so the leave event alone has to end the drag. The result is
    // checked after that event's own frame.
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    Send(leave);
    EXPECT_TRUE(inSlotOrMatched(a, slotA)) << "the pointer that left released the tile";

    Send(Finger(SDL_FINGERDOWN, 7, ScreenOf(slotB)));
    Send(Finger(SDL_FINGERMOTION, 7, ScreenOf(slotB) + glm::vec2(30, 40)));
    // Finger 7 is never lifted; losing the focus has to end its touch in place of an up event.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    Frames(2);
    EXPECT_TRUE(inSlotOrMatched(b, slotB)) << "a cancelled touch drops the tile";

    Send(Finger(SDL_FINGERDOWN, 1, ScreenOf(slotA)));
    // The second finger lands 3 px beside the first, on the same tile, and the two then pull in
    // different directions. The first lifts while the second is still down, which must neither
    // leave the tile in mid-air nor keep it in a drag.
    Send(Finger(SDL_FINGERDOWN, 2, ScreenOf(slotA) + glm::vec2(3, 0)));
    Send(Finger(SDL_FINGERMOTION, 1, ScreenOf(slotA) + glm::vec2(0, 50)));
    Send(Finger(SDL_FINGERMOTION, 2, ScreenOf(slotA) + glm::vec2(60, 0)));
    Send(Finger(SDL_FINGERUP, 1, ScreenOf(slotA) + glm::vec2(0, 50)));
    Send(Finger(SDL_FINGERUP, 2, ScreenOf(slotA) + glm::vec2(60, 0)));
    Frames(2);
    EXPECT_TRUE(inSlotOrMatched(a, slotA)) << "two fingers on one tile";
    // A tile can lie in the right place and still believe it is being dragged, so the drag state
    // is checked on all player tiles, whichever pointer held them.
    for (auto& tile : board->PlayerTiles())
        EXPECT_FALSE(tile->Owner().GetComponentInChildren<Draggable>()->IsDragging());
}

// Calls OnEndDrag directly with made-up pointer data, so neither camera, window nor colliders take
// part. {20, 20} is a tie and goes to the vertical, {21, 20} is one pixel wider and goes right,
// and {8, -9} would point down but is too short to count.
TEST(HotspotTest, EqualTravelIsVerticalAndShortDragsRaiseNothing) {
    struct Case {
        glm::vec2 travel;
        const char* expected;
    } cases[] = {
        {{20, 20}, "up"}, {{-20, -20}, "down"}, {{21, 20}, "right"}, {{-21, 5}, "left"}, {{8, -9}, ""}};
    GameManagerTestAccess::SetState(GameState::InProgress);  // areas answer only while a level is in play
    for (const auto& c : cases) {
        FrameLoop::Reset();
        auto tile = GameObject::Create("tile")->AddComponent<GameTile>();
        auto hotspot = GameObject::Create("corner", &tile->GetTransform())->AddComponent<Hotspot>();
        // The hotspot is created as a child of the tile and needs this frame to find it before it
        // can answer a drag.
        FrameLoop::RunFrame();
        // Each event appends its name, so two events for one drag would give a text such as
        // "upright" and fail. The listeners refer to this local, so the hotspot must not raise
        // anything after the pass ends.
        std::string raised;
        hotspot->OnDragUp.Add([&] { raised += "up"; });
        hotspot->OnDragDown.Add([&] { raised += "down"; });
        hotspot->OnDragLeft.Add([&] { raised += "left"; });
        hotspot->OnDragRight.Add([&] { raised += "right"; });
        PointerEventData data;
        data.pressPosition = {100, 100};
        data.position = data.pressPosition + c.travel;
        hotspot->OnEndDrag(data);
        EXPECT_EQ(raised, c.expected);
    }
    FrameLoop::Reset();
}

TEST_F(InteractionTest, BlinkRunsOnGameTimeAndEndsOnTheGradientAtOne) {
    RulesOff();
    StartLevel();
    PlayerTile& player = *board->PlayerTiles()[0];
    auto visualizer = player.GetTransform()
                          .Find("Physics/Colliders/Center Drag")
                          ->Owner()
                          .GetComponent<HotspotVisualizer>();
    Send(Mouse(SDL_MOUSEBUTTONDOWN, AreaOf(player, "Center Drag")));
    Send(Mouse(SDL_MOUSEBUTTONUP, AreaOf(player, "Center Drag")));
    EXPECT_LT(visualizer->Timer(), 1.0f);
    // The time scale is shared by everything that runs on game time, so it has to go back to 1
    // before the later frames or the blink would never finish.
    Time::SetTimeScale(0.0f);
    const float frozen = visualizer->Timer();
    Frames(30);
    EXPECT_FLOAT_EQ(visualizer->Timer(), frozen) << "game time stands still";
    Time::SetTimeScale(1.0f);
    // Far more frames than the blink should need. The timer must then read 1 and not more, which
    // shows that it stops at the end instead of counting on.
    Frames(600);
    EXPECT_FLOAT_EQ(visualizer->Timer(), 1.0f);
    // The expected colour comes from the tile's own variant, so the check holds whatever colours
    // the variant uses.
    const Color end = player.Variant()->PlayerTileHotspotGradient().Evaluate(1.0f);
    EXPECT_EQ(visualizer->VisualMaterial()->GetColor(), end);
}

TEST_F(InteractionTest, PlayerTileTreeFollowsTheRulePreferences) {
    // Builds a tile apart from the board's own. The preferences are written before Generate
    // because that is when the set of areas is decided, and they stay as they are until the next
    // call changes them.
    const auto build = [&](bool flip, bool rotate) {
        UserPreferences::SetFlipRuleEnabled(flip);
        UserPreferences::SetRotateRuleEnabled(rotate);
        auto tile = GameObject::Create("Player Tile")->AddComponent<PlayerTile>();
        Matrix pattern(2, 2);
        pattern(1, 0) = pattern(0, 1) = pattern(1, 1) = 1;  // (0, 0) is the one covered cell
        tile->SetNodeMatrix(pattern);
        tile->Generate(board->_tileVariants[0]);
        return tile;
    };
    // Lists direct children in order, so the comparisons below check the order of the parts as
    // well as their presence.
    auto names = [](Transform& t) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < t.ChildCount(); ++i) out.push_back(t.GetChild(i).Owner().Name());
        return out;
    };
    auto bare = build(false, false);
    Transform& graphics = *bare->GetTransform().Find("Graphics");
    EXPECT_EQ(graphics.LocalPosition(), glm::vec3(0, 0.042f, 0));
    EXPECT_EQ(graphics.LocalScale(), glm::vec3(1, 0.5f, 1));
    EXPECT_EQ(names(graphics), (std::vector<std::string>{"Frame", "Player Tile Nodes"}));
    EXPECT_EQ(names(*graphics.Find("Frame")), (std::vector<std::string>{"Top", "Bottom", "Wall"}));
    EXPECT_EQ(names(*graphics.Find("Player Tile Nodes")),
              (std::vector<std::string>{"Node Top", "Node Wall"}));
    Transform& colliders = *bare->GetTransform().Find("Physics/Colliders");
    EXPECT_EQ(bare->GetTransform().Find("Physics")->LocalPosition(), glm::vec3(0, 0.042f, 0));
    ASSERT_EQ(names(colliders), std::vector<std::string>{"Center Drag"});
    auto centre = colliders.GetChild(0).Owner().GetComponent<BoxCollider>();
    // Without turn or flip areas the centre takes the whole tile, 1.21 on a side. With both rules
    // on it shrinks to 1.1 * 0.55 = 0.605, half of that, which leaves room for the edges and
    // corners.
    EXPECT_FLOAT_EQ(centre->Size.x, 1.21f);
    EXPECT_FLOAT_EQ(centre->Size.z, 1.21f);
    EXPECT_FLOAT_EQ(centre->Size.y, 0.1f);
    const auto cover =
        graphics.Find("Player Tile Nodes/Node Top")->Owner().GetComponent<MeshFilter>()->GetMesh();
    // The cells of a 2 x 2 pattern are half a unit wide, with centres at -0.25 and 0.25. Both
    // coordinates are negative for cell (0, 0), so column 0 lies at low x and row 0 at low z.
    EXPECT_NEAR(cover->GetBounds().Center.x, -0.25f, 1e-4f) << "the one cover sits over cell (0, 0)";
    EXPECT_NEAR(cover->GetBounds().Center.z, -0.25f, 1e-4f);

    auto flipOnly = build(true, false);
    EXPECT_EQ(
        names(*flipOnly->GetTransform().Find("Physics/Colliders")),
        (std::vector<std::string>{"Center Drag", "Flip Bottom", "Flip Top", "Flip Left", "Flip Right"}));
    auto rotateOnly = build(false, true);
    EXPECT_EQ(names(*rotateOnly->GetTransform().Find("Physics/Colliders")),
              (std::vector<std::string>{"Center Drag", "Rotate Top Left", "Rotate Bottom Left",
                                        "Rotate Top Right", "Rotate Bottom Right"}));
    auto both = build(true, true);
    Transform& all = *both->GetTransform().Find("Physics/Colliders");
    // One centre, four edges and four corners.
    EXPECT_EQ(all.ChildCount(), 9u);
    EXPECT_FLOAT_EQ(all.Find("Center Drag")->Owner().GetComponent<BoxCollider>()->Size.x, 1.1f * 0.55f);
    // The offset equals 0.5 / 1.1. Left and bottom areas take it with a minus sign, on x and z
    // respectively, and a corner uses it on both axes.
    EXPECT_FLOAT_EQ(all.Find("Flip Right")->LocalPosition().x, 0.45454544f);
    EXPECT_FLOAT_EQ(all.Find("Flip Bottom")->LocalPosition().z, -0.45454544f);
    EXPECT_EQ(all.Find("Rotate Top Left")->LocalPosition(), glm::vec3(-0.45454544f, 0, 0.45454544f));
    EXPECT_EQ(all.Find("Flip Top")->Owner().GetComponent<BoxCollider>()->Center, glm::vec3(0.0f));
}

}  // namespace
}  // namespace tessarin
