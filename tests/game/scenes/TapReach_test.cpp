// Taps of a finger (SDL touch events) on a phone held upright, in the shipped
// game scene: a finger that lands on the table just outside a player tile's
// corner turns the tile, just outside an edge mirrors it, and beside the
// place where two tiles of the column meet the nearer tile takes the tap.
#include <SDL.h>

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class TapReachTest : public GameScenes {
protected:
    void SetUp() override {
        GameScenes::SetUp();
        Resize(1080, 2340);
        SetStep(0.1f);  // every frame draws a tall picture
        UserPreferences::SetFirstStepsDone(true);
        PlayEasiest(true, true);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
        for (const auto& tile : GameManager::GameBoard().PlayerTiles()) {
            PlayerTile* at = tile.Get();
            tile->OnRotate.Add([this, at] { turned.push_back(at); });
            tile->OnFlip.Add([this, at] { mirrored.push_back(at); });
        }
    }

    // Whether a plain ray from the camera meets this tile's frame at a screen point.
    static bool OnTile(const PlayerTile& tile, glm::vec2 at) {
        const auto camera = Camera::Main();
        const auto hit = Physics::Raycast(camera->ScreenPointToRay(at), camera->FarClipPlane,
                                          LayerMask::GetMask({"PlayerTile"}));
        return hit && hit->object && hit->object->GetComponentInParent<PlayerTile>().Get() == &tile;
    }
    // Whether a plain ray meets any player tile's areas there.
    static bool OnAnyTile(glm::vec2 at) {
        const auto camera = Camera::Main();
        return Physics::Raycast(camera->ScreenPointToRay(at), camera->FarClipPlane,
                                LayerMask::GetMask({"PlayerTile"}))
            .has_value();
    }
    // From a point on the tile along a direction, the first screen point off its frame.
    static glm::vec2 Leave(const PlayerTile& tile, glm::vec2 from, glm::vec2 direction) {
        glm::vec2 at = from;
        for (int i = 0; i < 1000 && OnTile(tile, at); ++i) at += direction;
        return at;
    }
    static Hotspot& Area(const PlayerTile& tile, const std::string& name) {
        for (const auto& area : tile.Owner().GetComponentsInChildren<Hotspot>())
            if (area->Owner().Name() == name) return *area;
        throw std::runtime_error("no area " + name);
    }
    static void Tap(glm::vec2 at) {
        const glm::vec2 screen(static_cast<float>(Window::Width()), static_cast<float>(Window::Height()));
        Input::HandleEvent(FingerEvent(SDL_FINGERDOWN, 7, at, screen));
        Frames(1);
        Input::HandleEvent(FingerEvent(SDL_FINGERUP, 7, at, screen));
        Frames(1);
    }

    std::vector<PlayerTile*> turned, mirrored;
};

TEST_F(TapReachTest, AFingerJustOutsideACornerTurnsItJustOutsideAnEdgeMirrorsItAndTheNearerTileTakesIt) {
    // The column from the top of the screen down (the shuffle mixes the tiles between the slots).
    std::vector<PlayerTile*> tiles;
    for (const auto& tile : GameManager::GameBoard().PlayerTiles()) tiles.push_back(tile.Get());
    std::sort(tiles.begin(), tiles.end(), [](const PlayerTile* p, const PlayerTile* q) {
        return OnScreen(p->GetTransform().Position()).y > OnScreen(q->GetTransform().Position()).y;
    });
    ASSERT_EQ(tiles.size(), 5u);
    const glm::vec2 middle = OnScreen(tiles[2]->GetTransform().Position());
    // Toward the nearer edge of the window, away from the game tiles.
    const float outward = middle.x > 0.5f * static_cast<float>(Window::Width()) ? 1.0f : -1.0f;
    const auto tapAndSee = [&](glm::vec2 at, PlayerTile* tile, bool turns) {
        ASSERT_FALSE(OnAnyTile(at)) << "the finger is off every tile's areas";
        turned.clear();
        mirrored.clear();
        Tap(at);
        EXPECT_EQ(turned, (turns ? std::vector<PlayerTile*>{tile} : std::vector<PlayerTile*>{}));
        EXPECT_EQ(mirrored, (turns ? std::vector<PlayerTile*>{} : std::vector<PlayerTile*>{tile}));
        RunSeconds(0.3f);  // the motion's end: the next tap finds the tile at rest
    };

    struct Case {
        const char* what;
        int tile;
        glm::vec2 start;  // on the tile, in its half sides on screen
        glm::vec2 out;    // the way out of it
        float past;       // how far past its areas the finger lands, in pixels
        bool turns;
    };
    const Case cases[] = {
        {"corner, toward the window's edge", 2, {0.8f * outward, 0.8f}, {outward, 0}, 40.0f, true},
        {"corner, toward the game tiles", 2, {-0.8f * outward, -0.8f}, {-outward, 0}, 40.0f, true},
        {"edge, toward the window's edge", 3, {0.8f * outward, 0.0f}, {outward, 0}, 40.0f, false},
        {"edge, toward the game tiles", 3, {-0.8f * outward, 0.0f}, {-outward, 0}, 40.0f, false},
        {"edge, above the column", 0, {0.0f, 0.8f}, {0, 1}, 20.0f, false},
        {"corner, below the column", 4, {0.8f * outward, -0.8f}, {0, -1}, 20.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerTile& tile = *tiles[static_cast<std::size_t>(c.tile)];
        const glm::vec2 centre = OnScreen(tile.GetTransform().Position());
        const glm::vec2 half(std::abs(Leave(tile, centre, {1, 0}).x - centre.x),
                             std::abs(Leave(tile, centre, {0, 1}).y - centre.y));
        const glm::vec2 start = centre + c.start * half;
        ASSERT_TRUE(OnTile(tile, start));
        tapAndSee(Leave(tile, start, c.out) + c.out * c.past, &tile, c.turns);
    }

    // Two tiles of the column: their areas meet (the frames stand apart, the colliders do not), and beside
    // them, out on the table, the nearer tile's corner takes the tap.
    PlayerTile& upper = *tiles[1];
    PlayerTile& lower = *tiles[2];
    const glm::vec2 a = OnScreen(upper.GetTransform().Position());
    const float meet = 0.5f * (Leave(upper, a, {0, -1}).y +
                               Leave(lower, OnScreen(lower.GetTransform().Position()), {0, 1}).y);
    const float beside = Leave(upper, a, {outward, 0}).x + 40.0f * outward;
    tapAndSee({beside, meet + 15.0f}, &upper, true);
    tapAndSee({beside, meet - 15.0f}, &lower, true);

    // Over a game tile, a tap turns and mirrors nothing.
    const glm::vec2 game = OnScreen(GameManager::GameBoard().GameTiles().at(2)->GetTransform().Position());
    turned.clear();
    mirrored.clear();
    Tap(game);
    EXPECT_TRUE(turned.empty() && mirrored.empty()) << "a game tile takes no tap for its neighbours";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
