// Motion in the shipped game scene, played with the mouse: a turn, a mirror or
// a drop changes the tile at once (the pattern, the match, its place) while its
// graphics follow in a short eased motion, which never holds up the next input
// or the level, runs while the clock is stopped, and leaves nothing moving or
// stray when the level is rebuilt.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TileMotion.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/KeyCodes.h"
#include "game/gameplay/UserPreferences.h"
#include "game/ui/MatchPointsUI.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

// Where a player tile's graphics rest under it.
const glm::vec3 kGraphicsRest{0.0f, 0.042f, 0.0f};

class TileMotionTest : public GameScenes {
protected:
    void Play(bool flipAndTurn) {
        PlayEasiest(flipAndTurn, flipAndTurn);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }

    using GameScenes::OnScreen;
    static glm::vec2 OnScreen(const GameObject& object) { return OnScreen(object.GetTransform().Position()); }
    // Press, six moves and the release, a frame each; `midway` runs before the release.
    static void Drag(glm::vec2 from, glm::vec2 to, const std::function<void()>& midway = {}) {
        MouseEvent(SDL_MOUSEMOTION, from);
        MouseEvent(SDL_MOUSEBUTTONDOWN, from);
        Frames(1);
        for (int step = 1; step <= 6; ++step) {
            MouseEvent(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(step) / 6.0f));
            Frames(1);
        }
        if (midway) midway();
        MouseEvent(SDL_MOUSEBUTTONUP, to);
        Frames(1);
    }

    static Transform& Graphics(const PlayerTile& tile) { return tile.GraphicsTransform()->GetTransform(); }
    // Where the graphics rest in the world, wherever the tile is now.
    static glm::vec3 Rest(const PlayerTile& tile) {
        return tile.GetTransform().TransformPoint(kGraphicsRest);
    }
    static float Degrees(const glm::quat& a, const glm::quat& b) {
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
    static Hotspot& Area(const PlayerTile& tile, const std::string& name) {
        for (const auto& area : tile.Owner().GetComponentsInChildren<Hotspot>())
            if (area->Owner().Name() == name) return *area;
        throw std::runtime_error("no area " + name);
    }
    static glm::vec3 Slot(const PlayerTile& tile) {
        return tile.Owner().GetComponentInChildren<Draggable>()->StartPosition();
    }
    static std::vector<CanvasGroup*> ShownPoints() {
        std::vector<CanvasGroup*> shown;
        for (const auto& badge : FindObjectsOfType<MatchPointsUI>().at(0)->_badges)
            if (badge->Owner().ActiveInHierarchy()) shown.push_back(badge.Get());
        return shown;
    }
    static std::string TextOf(const CanvasGroup& badge) {
        return badge.Owner().GetComponentInChildren<Text>()->GetText();
    }
    static float HeightOf(const CanvasGroup& badge) {
        return badge.GetComponent<RectTransform>()->AnchoredPosition.y;
    }
    static void Press(std::int32_t key) {
        Key(key, SDL_KEYDOWN);
        Frames(1);
        Key(key, SDL_KEYUP);
        Frames(1);
    }
};

TEST_F(TileMotionTest, ATurnOrMirrorIsFinalInTheModelAndEasesInTheGraphicsAndASecondTapRetargets) {
    Play(true);
    struct Case {
        const char* area;
        glm::vec3 axis;
        float degrees;
        void (*model)(Matrix&);
        bool pause;  // the second half runs with the clock stopped
    };
    const Case cases[] = {
        {"Rotate Top Right", {0, 1, 0}, 90.0f, [](Matrix& m) { m.RotateRight(); }, false},
        {"Rotate Bottom Left", {0, 1, 0}, -90.0f, [](Matrix& m) { m.RotateLeft(); }, true},
        {"Flip Right", {0, 0, 1}, 180.0f, [](Matrix& m) { m.FlipHorizontally(); }, false},
        {"Flip Top", {1, 0, 0}, 180.0f, [](Matrix& m) { m.FlipVertically(); }, false},
    };
    auto& tiles = GameManager::GameBoard().PlayerTiles();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.area);
        PlayerTile& tile = *tiles.at(i);
        const glm::vec2 at = OnScreen(Area(tile, c.area).Owner());
        const glm::quat start = Graphics(tile).Rotation();
        const glm::quat turn = glm::angleAxis(glm::radians(c.degrees), c.axis);
        Matrix once = tile.NodeMatrix().Clone(), twice = tile.NodeMatrix().Clone();
        c.model(once);
        c.model(twice);
        c.model(twice);

        ClickAt(at);
        EXPECT_EQ(tile.NodeMatrix(), once) << "the pattern turns at once";
        const glm::quat midway = Graphics(tile).Rotation();
        EXPECT_GT(Degrees(midway, start), 1.0f) << "the graphics have started to turn";
        EXPECT_GT(Degrees(midway, turn * start), 1.0f) << "the graphics are not there yet";
        if (c.degrees == 180.0f) {
            EXPECT_GT(Graphics(tile).Position().y, Rest(tile).y + 0.05f)
                << "a flip lifts the tile off the board";
        }

        // Tapped again mid-turn: the pattern turns again at once and the graphics head for the new state.
        ClickAt(at);
        EXPECT_EQ(tile.NodeMatrix(), twice);
        EXPECT_GT(Degrees(Graphics(tile).Rotation(), turn * turn * start), 1.0f);
        if (c.pause) {
            Press(KeyCodes::Escape);
            ASSERT_TRUE(Shown(widget::kPauseScreen));
            ASSERT_EQ(Time::TimeScale(), 0.0f);
        }
        RunSeconds(0.3f);
        EXPECT_LT(Degrees(Graphics(tile).Rotation(), turn * turn * start), 0.1f)
            << "it ends at the model's state";
        EXPECT_EQ(Graphics(tile).LocalPosition(), kGraphicsRest) << "and back down on the board";
        const glm::quat done = Graphics(tile).Rotation();
        Frames(3);
        EXPECT_EQ(Graphics(tile).Rotation(), done) << "nothing moves once it is over";
        if (c.pause) Press(KeyCodes::Escape);
        ASSERT_FALSE(Shown(widget::kPauseScreen));
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(TileMotionTest, AMatchGlidesOntoItsGameTileAndShowsTheScoreItGained) {
    Play(false);
    auto plan = TilePlanner::Plan(GameManager::GameBoard());
    ASSERT_EQ(plan.size(), 5u);
    // The move onto the game tile with the most gems, so the points are more than the tile's one.
    std::stable_sort(plan.begin(), plan.end(),
                     [](const auto& a, const auto& b) { return a.game->Gems() > b.game->Gems(); });
    const auto move = plan.front();
    PlayerTile& tile = *move.player;
    const int before = GameManager::LevelScore();
    glm::vec3 released{0.0f};
    Drag(OnScreen(tile.Owner()), OnScreen(move.game->Owner()),
         [&] { released = tile.GetTransform().Position(); });

    ASSERT_TRUE(tile.IsMatched) << "the drop matched at once";
    const glm::vec3 onGame = move.game->GetTransform().Position() + glm::vec3(0.0f, 0.08f, 0.0f);
    EXPECT_LT(glm::distance(tile.GetTransform().Position(), onGame), 1e-4f)
        << "the tile is in its place at once";
    const glm::vec3 shown = Graphics(tile).Position();
    EXPECT_GT(glm::distance(shown, Rest(tile)), 0.05f) << "the graphics have not arrived yet";
    EXPECT_LT(glm::distance(shown, Rest(tile)), glm::distance(released, tile.GetTransform().Position()))
        << "but are on their way";

    const int gained = GameManager::LevelScore() - before;
    EXPECT_EQ(gained, 1 + move.game->Gems());
    const auto points = ShownPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(TextOf(*points[0]), "+" + std::to_string(gained));
    const float risingFrom = HeightOf(*points[0]);

    RunSeconds(0.3f);
    EXPECT_EQ(Graphics(tile).LocalPosition(), kGraphicsRest) << "the graphics settled on the game tile";
    EXPECT_TRUE(Shown(TileMotion::kGlowName)) << "the match glows once it has settled";
    ASSERT_EQ(ShownPoints().size(), 1u);
    EXPECT_GT(HeightOf(*ShownPoints()[0]), risingFrom + 20.0f) << "the points rise";
    EXPECT_LT(ShownPoints()[0]->Alpha, 1.0f) << "and fade";
    RunSeconds(0.6f);
    EXPECT_FALSE(Shown(TileMotion::kGlowName));
    EXPECT_TRUE(ShownPoints().empty());

    // The last match ends the level on its drop, while its tile is still gliding.
    for (std::size_t i = 1; i < plan.size(); ++i)
        Drag(OnScreen(plan[i].player->Owner()), OnScreen(plan[i].game->Owner()));
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Win);
    EXPECT_TRUE(Shown(widget::kLevelCompletedScreen));
    PlayerTile& last = *plan.back().player;
    EXPECT_NE(Graphics(last).LocalPosition(), kGraphicsRest);
    RunSeconds(0.3f);
    EXPECT_EQ(Graphics(last).LocalPosition(), kGraphicsRest) << "it settles under the level's card";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

// Drawn by the real renderer: the glow's light shows on the table around the game tile, where nothing else
// moves.
TEST_F(TileMotionTest, TheGlowIsSeenAroundTheMatchedTile) {
    Resize(960, 540);
    SetStep(1.0f / 30.0f);
    Play(false);
    const auto move = TilePlanner::Plan(GameManager::GameBoard()).at(0);
    Drag(OnScreen(move.player->Owner()), OnScreen(move.game->Owner()));
    ASSERT_TRUE(move.player->IsMatched);
    RunSeconds(TileMotion::kGlideSeconds + 0.1f);
    ASSERT_TRUE(Shown(TileMotion::kGlowName));
    const Image glowing = ScreenCapture::ReadScreen();
    RunSeconds(TileMotion::kGlowSeconds);
    ASSERT_FALSE(Shown(TileMotion::kGlowName));
    const Image after = ScreenCapture::ReadScreen();
    ASSERT_EQ(glowing.Pixels.size(), after.Pixels.size());
    ASSERT_FALSE(glowing.Pixels.empty());

    // The strip of table just in front of the game tile, between the rows.
    const Transform& game = move.game->GetTransform();
    const float half = 0.55f * game.LossyScale().x;
    glm::vec2 low{1e9f}, high{-1e9f};
    for (const float x : {-0.8f * half, 0.8f * half})
        for (const float z : {-half - 0.03f, -half - 0.15f}) {
            const glm::vec2 p = OnScreen(game.Position() + glm::vec3(x, 0.0f, z));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    int brighter = 0, pixels = 0;
    for (int y = static_cast<int>(low.y); y < static_cast<int>(high.y); ++y)
        for (int x = static_cast<int>(low.x); x < static_cast<int>(high.x); ++x) {
            // Pictures run from the top, screen points from the bottom.
            const std::uint8_t *a = glowing.At(x, glowing.Height - 1 - y),
                               *b = after.At(x, after.Height - 1 - y);
            ++pixels;
            if (a[0] + a[1] + a[2] > b[0] + b[1] + b[2] + 30) ++brighter;
        }
    ASSERT_GT(pixels, 100) << "the strip is on screen";
    EXPECT_GT(brighter, pixels / 3) << "the glow lights the table around the tile";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(TileMotionTest, ARefusedDropGlidesBackWithAShakeAndCanBeTakenAgainOnTheWay) {
    Play(false);
    auto& board = GameManager::GameBoard();
    Ref<PlayerTile> player;
    Ref<GameTile> wrong;
    for (int tries = 0; tries < 50 && !player; ++tries) {
        for (const auto& p : board.PlayerTiles())
            for (const auto& g : board.GameTiles())
                if (!player && !p->MatchesWith(*g)) {
                    player = p;
                    wrong = g;
                }
        if (!player) {
            GameManager::Instance().InitializeGamePlay();
            Frames(2);
        }
    }
    ASSERT_TRUE(player) << "no board with a tile that a game tile refuses";
    PlayerTile& tile = *player;
    const glm::vec3 slot = Slot(tile);

    Drag(OnScreen(tile.Owner()), OnScreen(wrong->Owner()));
    ASSERT_FALSE(tile.IsMatched);
    EXPECT_EQ(tile.GetTransform().Position(), slot) << "back in its slot at once";
    EXPECT_GT(glm::distance(Graphics(tile).Position(), Rest(tile)), 0.05f) << "its graphics on the way back";
    // Both sides of the slot: the glide comes from one, the shake swings to the other.
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 24; ++i) {
        const float dx = Graphics(tile).Position().x - Rest(tile).x;
        left = std::min(left, dx);
        right = std::max(right, dx);
        Frames(1);
    }
    EXPECT_LT(left, -0.01f);
    EXPECT_GT(right, 0.01f);
    EXPECT_EQ(Graphics(tile).LocalPosition(), kGraphicsRest) << "it came to rest in its slot";

    // Refused again, and taken straight back up while it glides home: the drag holds it, and it matches.
    Drag(OnScreen(tile.Owner()), OnScreen(wrong->Owner()));
    Frames(1);
    ASSERT_GT(glm::distance(Graphics(tile).Position(), Rest(tile)), 0.02f) << "still gliding";
    Ref<GameTile> fits;
    for (const auto& g : board.GameTiles())
        if (!g->IsMatched && tile.MatchesWith(*g)) fits = g;
    ASSERT_TRUE(fits);
    Drag(OnScreen(slot), OnScreen(fits->Owner()), [&] {
        EXPECT_EQ(Graphics(tile).LocalPosition(), kGraphicsRest)
            << "held, the graphics are where the tile is";
        EXPECT_GT(glm::distance(tile.GetTransform().Position(), slot), 0.1f) << "and it follows the pointer";
    });
    EXPECT_TRUE(tile.IsMatched);
    RunSeconds(0.3f);
    EXPECT_EQ(Graphics(tile).LocalPosition(), kGraphicsRest);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

TEST_F(TileMotionTest, ARebuildMidMotionLeavesNothingMovingOrStray) {
    Play(true);
    auto& board = GameManager::GameBoard();
    // A turn, a refused drop and a match, all still in motion as the level is built anew.
    ClickAt(OnScreen(Area(*board.PlayerTiles()[0], "Rotate Top Right").Owner()));
    const auto plan = TilePlanner::Plan(board);
    ASSERT_FALSE(plan.empty());
    // Any other tile will do: the taps it needs first, then the drop (a level can deal no tile that fits as
    // it lies).
    for (const auto& move : plan) {
        if (move.player == board.PlayerTiles()[0]) continue;
        for (const auto& tap : move.taps) ClickAt(OnScreen(tap->Owner()));
        Drag(OnScreen(move.player->Owner()), OnScreen(move.game->Owner()));
        break;
    }
    RunSeconds(0.2f);  // the match settles and starts to glow
    ASSERT_TRUE(Shown(TileMotion::kGlowName));
    ASSERT_FALSE(ShownPoints().empty());
    ClickAt(OnScreen(Area(*board.PlayerTiles()[0], "Flip Right").Owner()));

    GameManager::Instance().InitializeGamePlay();
    Frames(1);
    EXPECT_FALSE(FindGameObject(TileMotion::kGlowName)) << "the old tiles took their glow with them";
    EXPECT_TRUE(ShownPoints().empty()) << "no points left over from the last level";
    std::vector<std::pair<glm::vec3, glm::quat>> placed;
    for (const auto& tile : board.PlayerTiles()) {
        EXPECT_EQ(Graphics(*tile).LocalPosition(), kGraphicsRest);
        placed.emplace_back(Graphics(*tile).Position(), Graphics(*tile).Rotation());
    }
    RunSeconds(0.5f);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(Graphics(*board.PlayerTiles()[i]).Position(), placed[i].first) << i;
        EXPECT_EQ(Graphics(*board.PlayerTiles()[i]).Rotation(), placed[i].second) << i;
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
