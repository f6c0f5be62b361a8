// The start-up check in two parts, as the executable runs it: the first frame
// (the splash) compiles only the interface's shader, the rest of the check
// runs at the end of that frame, and a level drawn afterwards is whole.
#include "game/scenes/StartupCheck.h"
#include "engine/assets/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Shader.h"
#include "tests/game/scenes/GameScenes.h"

namespace tessarin {
namespace {

class StartupCheckTest : public GameScenes {};

TEST_F(StartupCheckTest, TheFirstFrameCompilesOnlyTheInterfaceAndALevelStillDrawsWhole) {
    Resize(640, 360);
    Assets::ClearEveryCache();  // nothing compiled by earlier tests
    StartupCheck::FirstScreen();
    StartGame();
    // Added before the check's own hook, so it sees the first frame as drawn.
    std::vector<std::string> builtInFirstFrame;
    bool seen = false;
    const auto watch = FrameLoop::AddHook(FrameStage::AfterFrame, [&] {
        if (seen) return;
        seen = true;
        for (const char* name : {"UI", "Lit", "Unlit", "BaseTop", "Bump", "Gem", "Hotspot", "ShadowCaster",
                                 "Silhouette", "Background"})
            if (Shader::Find(name)->IsBuilt()) builtInFirstFrame.push_back(name);
    });
    std::vector<std::string> failures;
    StartupCheck::RestAfterNextFrame([&](const std::string& failure) { failures.push_back(failure); });
    Frames(1);
    FrameLoop::RemoveHook(watch);
    EXPECT_EQ(builtInFirstFrame, std::vector<std::string>{"UI"});
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(Shader::Find("Lit")->IsBuilt()) << "the rest of the check compiled the game's shaders";
    EXPECT_TRUE(Shader::Find("Silhouette")->IsBuilt());

    RunSeconds(2.2f);
    Click(widget::kEasiestButton);
    RunSeconds(1.2f);
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    EXPECT_GT(Renderer::LastFrameStats().DrawCalls, 50);
    int drawn = 0;
    for (const auto& renderer : FindObjectsOfType<MeshRenderer>()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        for (const auto& material : renderer->SharedMaterials) {
            ASSERT_TRUE(material && material->GetShader()) << renderer->Owner().Name();
            EXPECT_TRUE(material->GetShader()->IsBuilt())
                << renderer->Owner().Name() << " drawn without its shader " << material->GetShader()->Name();
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 20);
}

}  // namespace
}  // namespace tessarin
