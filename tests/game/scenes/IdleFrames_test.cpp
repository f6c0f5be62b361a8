// The real scenes in a window: an untouched menu draws no frame at all and
// hides the game scene under it from the cameras; dragging a slider draws
// again; a paused level stands still; dragging a tile draws the board; the
// first game's guide acts its step out and then stands still.
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "game/gameboard/FirstSteps.h"
#include "game/rendering/GemSparkleController.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class IdleFramesTest : public GameScenes {
protected:
    static std::uint64_t DrawnOver(int frames) {
        const auto drawn = Renderer::FramesDrawn();
        Frames(frames);
        return Renderer::FramesDrawn() - drawn;
    }
    static glm::vec2 Centre(const std::string& name) {
        return FindGameObject(name)->GetComponent<RectTransform>()->ScreenRect().Center();
    }
};

TEST_F(IdleFramesTest, AnUntouchedScreenDrawsNothingAndADragDraws) {
    Resize(640, 360);
    ToMenu();
    RunSeconds(1.0f);
    ASSERT_TRUE(Shown("Easy Button"));
    EXPECT_TRUE(Renderer::WindowCovered()) << "the opaque menu hides the game scene loaded under it";
    EXPECT_EQ(Renderer::LastFrameStats().Cameras, 0);
    EXPECT_EQ(DrawnOver(20), 0u) << "an untouched menu draws no frame";
    const Image menu = ScreenCapture::ReadScreen();
    ASSERT_GT(menu.Width, 0);

    // A slider dragged: the interface changes, so each frame of the drag is drawn.
    Click("Settings Button");
    Frames(2);
    const glm::vec2 slider = Centre("Music Volume");
    MouseEvent(SDL_MOUSEMOTION, slider);
    MouseEvent(SDL_MOUSEBUTTONDOWN, slider);
    Frames(1);
    const auto drawn = Renderer::FramesDrawn();
    for (int step = 1; step <= 5; ++step) {
        MouseEvent(SDL_MOUSEMOTION, slider - glm::vec2(12.0f * static_cast<float>(step), 0.0f));
        Frames(1);
    }
    EXPECT_EQ(Renderer::FramesDrawn() - drawn, 5u);
    MouseEvent(SDL_MOUSEBUTTONUP, slider - glm::vec2(60.0f, 0.0f));
    RunSeconds(0.5f);  // the handle's colour fades back
    EXPECT_EQ(DrawnOver(10), 0u) << "and stops once the slider is let go";
    Click("Settings Done");

    // A level: paused, nothing on screen moves, so nothing is drawn.
    Click("Easy Button");
    for (int i = 0;
         i < 600 && !(GameManager::HasInstance() && GameManager::CurrentGameState() == GameState::InProgress);
         ++i)
        Frames(1);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    RunSeconds(1.0f);
    EXPECT_FALSE(Renderer::WindowCovered());
    EXPECT_GE(Renderer::LastFrameStats().Cameras, 1) << "the board is drawn";
    Click("Pause Button");
    RunSeconds(0.5f);  // the panel fades in
    ASSERT_TRUE(Shown("Pause"));
    EXPECT_EQ(DrawnOver(10), 0u) << "a paused level draws no frame";
    Click("Resume Button");
    Frames(3);

    // A tile dragged over the board: every frame of it draws the 3D scene.
    auto& tile = GameManager::GameBoard().PlayerTiles().front();
    const glm::vec3 at = Camera::Main()->WorldToScreenPoint(tile->GetTransform().Position());
    const glm::vec2 from(at.x, at.y);
    MouseEvent(SDL_MOUSEMOTION, from);
    MouseEvent(SDL_MOUSEBUTTONDOWN, from);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
        MouseEvent(SDL_MOUSEMOTION, from + glm::vec2(0.0f, 15.0f * static_cast<float>(step)));
        const auto before = Renderer::FramesDrawn();
        Frames(1);
        EXPECT_EQ(Renderer::FramesDrawn() - before, 1u);
        EXPECT_GE(Renderer::LastFrameStats().Cameras, 1);
    }
    MouseEvent(SDL_MOUSEBUTTONUP, from);
    Frames(2);
}

TEST_F(IdleFramesTest, TheFirstGamesGuideActsItsStepOutAndThenStandsStill) {
    Resize(640, 360);
    SetStep(0.05f);
    ToMenu();
    Click("Easiest Button");  // no clock: nothing else on screen changes by itself
    RunSeconds(0.5f);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::InProgress);
    // The gems' sparkles and glint redraw the board on their own; without them only the guide could.
    auto& sparkles = GameManager::GameBoard().GemSparkleController();
    sparkles.SetEnabled(false);
    for (const auto& system : sparkles.SparkleSystems())
        if (system) system->Stop(true);
    for (const auto& renderer : FindObjectsOfType<MeshRenderer>())
        for (const auto& material : renderer->SharedMaterials)
            if (material && material->GetShader() && material->GetShader()->ReadsUniform("u_Time"))
                renderer->SetEnabled(false);
    RunSeconds(1.0f);  // the board has faded in and the guide shows
    const auto guide = FindObjectsOfType<FirstSteps>().at(0);
    ASSERT_TRUE(guide->Current().has_value()) << "the first game shows its guide";
    ASSERT_TRUE(Shown(FirstSteps::kTileRingName));
    EXPECT_EQ(DrawnOver(10), 10u) << "it acts the move out: every frame changes";

    RunSeconds(4.0f);
    EXPECT_EQ(DrawnOver(40), 0u) << "then it stands still, and an untouched board draws nothing";
    EXPECT_TRUE(guide->Current().has_value());
    EXPECT_TRUE(Shown(FirstSteps::kTileRingName)) << "still pointing at its tile";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
}

}  // namespace
}  // namespace tessarin
