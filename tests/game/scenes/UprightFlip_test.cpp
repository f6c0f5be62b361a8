// A mirror on a phone held upright, in the shipped game scene: the tile turns
// over where it lies, and at every frame of it its picture stays within its
// slot of the column, clear of the tiles above and below.
// TESSARIN_SCREENSHOTS=1 writes each mirror half way (screenshots/).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ScreenCapture.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TileMotion.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class UprightFlipTest : public GameScenes {
protected:
    void SetUp() override {
        GameScenes::SetUp();
        Resize(1080, 2340);
        SetStep(0.1f);
        UserPreferences::SetFirstStepsDone(true);
        PlayEasiest(true, false);
        ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    }

    // The lowest and highest screen y of every vertex the tile's graphics draw.
    static glm::vec2 Span(const PlayerTile& tile) {
        glm::vec2 span(1e9f, -1e9f);
        for (const auto& filter : tile.GraphicsTransform()->GetComponentsInChildren<MeshFilter>()) {
            if (!filter->SharedMesh) continue;
            const glm::mat4 toWorld = filter->GetTransform().LocalToWorldMatrix();
            for (const glm::vec3& vertex : filter->SharedMesh->Vertices()) {
                const float y = OnScreen(glm::vec3(toWorld * glm::vec4(vertex, 1.0f))).y;
                span = {std::min(span.x, y), std::max(span.y, y)};
            }
        }
        return span;
    }
    static Hotspot& Area(const PlayerTile& tile, const std::string& name) {
        for (const auto& area : tile.Owner().GetComponentsInChildren<Hotspot>())
            if (area->Owner().Name() == name) return *area;
        throw std::runtime_error("no area " + name);
    }
};

TEST_F(UprightFlipTest, AMirrorStaysWithinItsSlotOfTheColumn) {
    std::vector<PlayerTile*> tiles;
    for (const auto& tile : GameManager::GameBoard().PlayerTiles()) tiles.push_back(tile.Get());
    std::sort(tiles.begin(), tiles.end(), [](const PlayerTile* p, const PlayerTile* q) {
        return OnScreen(p->GetTransform().Position()).y > OnScreen(q->GetTransform().Position()).y;
    });
    ASSERT_EQ(tiles.size(), 5u);
    PlayerTile& tile = *tiles[2];
    const glm::vec2 rest = Span(tile), below = Span(*tiles[3]), above = Span(*tiles[1]);
    ASSERT_LT(below.y, rest.x);
    ASSERT_LT(rest.y, above.x);
    // Its slot: up to the middle of the gap to each neighbour's picture.
    const float top = 0.5f * (rest.y + above.x), bottom = 0.5f * (rest.x + below.y);

    SetStep(0.02f);  // a frame every tenth of the flip
    for (const char* edge : {"Flip Left", "Flip Top"}) {
        SCOPED_TRACE(edge);
        const glm::vec2 at = OnScreen(Area(tile, edge).GetTransform().Position());
        MouseEvent(SDL_MOUSEMOTION, at);
        MouseEvent(SDL_MOUSEBUTTONDOWN, at);
        Frames(1);
        MouseEvent(SDL_MOUSEBUTTONUP, at);
        float lifted = 0.0f;
        for (int frame = 0; frame < 14; ++frame) {
            Frames(1);
            const glm::vec2 span = Span(tile);
            EXPECT_LE(span.y, top + 1.0f) << "frame " << frame << " reaches over the tile above";
            EXPECT_GE(span.x, bottom - 1.0f) << "frame " << frame << " reaches over the tile below";
            lifted = std::max(lifted, tile.GraphicsTransform()->GetTransform().Position().y -
                                          tile.GetTransform().Position().y);
            if (frame == 1)
                if (const char* pictures = std::getenv("TESSARIN_SCREENSHOTS"); pictures && *pictures) {
                    const auto folder = std::filesystem::path(TESSARIN_BINARY_DIR) / "screenshots";
                    std::filesystem::create_directories(folder);
                    ScreenCapture::WritePng(
                        (folder / (std::string("mid-") + edge + "-1080x2340.png")).string(),
                        ScreenCapture::ReadScreen());
                }
        }
        EXPECT_GT(lifted, 0.3f) << "it turned over off the board";
        EXPECT_FALSE(tile.GetComponent<TileMotion>()->Moving()) << "and is done";
        const glm::vec2 after = Span(tile);
        EXPECT_NEAR(after.x, rest.x, 1.0f);
        EXPECT_NEAR(after.y, rest.y, 1.0f);
    }
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
