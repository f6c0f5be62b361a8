// The gems' sparkles in a level the shipped game scene deals, drawn by the
// real renderer: they start on the part of a gem that shows above its raised
// loop, and they are large and bright enough to be found in the picture.
#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScreenCapture.h"
#include "game/gameplay/UserPreferences.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class GemSparklesTest : public GameScenes {
protected:
    // A level of the untimed difficulty with at least `gems` gems on its game tiles.
    static void DealGems(int gems) {
        ToMenu();
        Click(widget::kEasiestButton);
        for (std::uint64_t seed = 1; seed < 200; ++seed) {
            ProgressManager::SetCurrentLevel(12);  // four-cell grids, where loops and gems are common
            Random::Seed(seed);
            GameManager::Instance().InitializeGamePlay();
            Frames(1);  // the earlier level's objects go at the end of a frame
            int found = 0;
            for (const auto& tile : GameManager::GameBoard().GameTiles()) found += tile->Gems();
            if (found >= gems) return;
        }
        FAIL() << "no level with " << gems << " gems";
    }
    static std::vector<ParticleSystem*> Sparkles() {
        std::vector<ParticleSystem*> systems;
        for (auto& system : FindObjectsOfType<ParticleSystem>())
            if (system->Shape.MeshRenderer != nullptr) systems.push_back(system.Get());
        return systems;
    }
    static int Brightness(const std::uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }
};

TEST_F(GemSparklesTest, SparklesStartAboveTheRaisedChainsAroundTheGems) {
    DealGems(3);
    // The raised chains of each gem's own tile: whatever lies below their top is hidden in them.
    std::vector<std::pair<ParticleSystem*, float>> systems;
    for (ParticleSystem* system : Sparkles()) {
        auto tile = system->Owner().GetComponentInParent<GameTile>();
        ASSERT_TRUE(tile != nullptr);
        float chainTop = -1e9f;
        for (auto& renderer : tile->Owner().GetComponentsInChildren<MeshRenderer>())
            if (renderer->Owner().CompareTag("Bumb"))
                chainTop = std::max(chainTop, renderer->WorldBounds().Max().y);
        ASSERT_GT(chainTop, -1e9f) << "a gem's tile without raised chains";
        systems.emplace_back(system, chainTop);
    }
    std::size_t seen = 0;
    for (int frame = 0; frame < 60; ++frame) {  // the opening burst, when every gem sparkles
        Frames(1);
        for (const auto& [system, chainTop] : systems)
            for (const auto& particle : system->Particles()) {
                ASSERT_GT(particle.Position.y, chainTop) << "a sparkle inside the loop";
                ++seen;
            }
    }
    EXPECT_GT(seen, 60u) << "the opening burst lights every gem";
}

TEST_F(GemSparklesTest, SparklesAreSeenOnTheGemsInTheDrawnLevel) {
    Resize(960, 540);
    SetStep(1.0f / 30.0f);
    DealGems(3);
    RunSeconds(1.2f);  // past the display's fade-in, inside the sparkles' opening burst
    // Stopped time holds the particles where they are; only their removal changes the picture.
    Time::SetTimeScale(0.0f);
    Frames(1);
    const Image with = ScreenCapture::ReadScreen();
    std::vector<Rect> nearGems;
    const Camera& camera = *Camera::Main();
    for (ParticleSystem* system : Sparkles()) {
        ASSERT_GT(system->ParticleCount(), 0u) << "the opening burst lights every gem";
        // The gem's box on screen, widened by the largest sparkle.
        const Bounds bounds = system->Shape.MeshRenderer->WorldBounds();
        const float reach = system->Main.StartSize.Max;
        glm::vec2 low(1e9f), high(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? bounds.Max().x + reach : bounds.Min().x - reach,
                              (corner & 2) ? bounds.Max().y + reach : bounds.Min().y,
                              (corner & 4) ? bounds.Max().z + reach : bounds.Min().z - reach);
            const glm::vec2 s(camera.WorldToScreenPoint(p));
            low = glm::min(low, s);
            high = glm::max(high, s);
        }
        nearGems.push_back({low.x, low.y, high.x - low.x, high.y - low.y});
        system->Clear();
    }
    Frames(1);
    const Image without = ScreenCapture::ReadScreen();
    Time::SetTimeScale(1.0f);
    ASSERT_EQ(with.Pixels.size(), without.Pixels.size());

    int glinting = 0, elsewhere = 0;
    for (int y = 0; y < with.Height; ++y)
        for (int x = 0; x < with.Width; ++x) {
            const std::uint8_t *a = with.At(x, y), *b = without.At(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            // Screen rectangles have their origin at the bottom left, pictures at the top left.
            const glm::vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(with.Height - 1 - y) + 0.5f);
            const bool near = std::any_of(nearGems.begin(), nearGems.end(), [&](const Rect& r) {
                return at.x >= r.x && at.y >= r.y && at.x <= r.Max().x && at.y <= r.Max().y;
            });
            if (!near) ++elsewhere;
            // A glint a player notices: clearly brighter than the gem or tile under it.
            else if (Brightness(a) - Brightness(b) >= 40)
                ++glinting;
        }
    EXPECT_EQ(elsewhere, 0) << "sparkles away from every gem";
    // Each gem shows at least one glint some ten pixels across at this size (the old, tiny
    // sparkles brightened one or two pixels in all).
    EXPECT_GE(glinting, 40 * static_cast<int>(nearGems.size())) << "sparkles too small or faint to see";
}

}  // namespace
}  // namespace tessarin
