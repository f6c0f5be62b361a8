// The showcase as the executable opens it: the game's own tiles, and every
// gem's sparkles already on their gem.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/devtools/ShowcaseScene.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/rendering/GemSparkleController.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

class ShowcaseTest : public EngineTest {};

TEST_F(ShowcaseTest, BuildsTheGamesTilesWithEverySparkleOnItsOwnTile) {
    ShowcaseScene::Register();
    SceneManager::LoadSceneNow(ShowcaseScene::Name);
    const auto gameTiles = FindObjectsOfType<GameTile>();
    ASSERT_EQ(gameTiles.size(), ShowcaseScene::VariantPaths().size());
    EXPECT_EQ(FindObjectsOfType<PlayerTile>().size(), gameTiles.size());

    // No frame is run after the load, so the sparkles found here and their particles come from
    // building the scene alone.
    auto sparkles = FindObjectOfType<GemSparkleController>();
    ASSERT_TRUE(sparkles);
    ASSERT_FALSE(sparkles->SparkleSystems().empty()) << "the gems registered their sparkles with the board";
    std::size_t particles = 0;
    for (const auto& system : sparkles->SparkleSystems()) {
        // The sparkle sits somewhere below its tile, so the search goes up the parents; the tile
        // it finds is the one whose centre counts.
        const Tile* tile = system->Owner().GetComponentInParent<GameTile>().Get();
        ASSERT_NE(tile, nullptr);
        const glm::vec3 centre = tile->GetTransform().Position();
        for (const auto& particle : system->Particles()) {
            // Counted because a system with no particles would pass the loop unchecked; the total
            // at the end has to show that some were compared.
            ++particles;
            // Tiles are 1.21 across; a sparkle drifts a little from its gem.
            EXPECT_LT(std::abs(particle.Position.x - centre.x), 0.8f)
                << system->Owner().GetTransform().Parent()->Owner().Name();
            // Height is left free, as only x and z are compared. A sparkle at the centre of a
            // touching tile would be 1.21 off and fail.
            EXPECT_LT(std::abs(particle.Position.z - centre.z), 0.8f)
                << system->Owner().GetTransform().Parent()->Owner().Name();
        }
    }
    EXPECT_GT(particles, 0u) << "warmed up before the first picture";
}

}  // namespace
}  // namespace tessarin
