// The renderer on an OpenGL ES 3.0 context, the API a browser's WebGL 2 offers:
// every shipped shader must build under GLSL ES 3.00, and a lit, shadowed scene
// must draw with the ES fallbacks. Mesa serves ES contexts on the desktop, so
// this runs wherever the other render tests do.

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/RenderFixture.h"

namespace tessarin {
namespace {

// The driver stays loaded after its context goes, as the engine's window keeps
// it: what it allocated is then still reachable, not a leak in an unloaded module.
int PinDriver(dl_phdr_info* info, std::size_t, void*) {
    if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

class GLESTest : public RenderTest {
protected:
    // RenderTest's own window is what this fixture must not open: it skips to EngineTest's.
    void SetUp() override {
        EngineTest::SetUp();  // NOLINT(bugprone-parent-virtual-call)
        Window::Close();      // a desktop context from an earlier test stays out of the way
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow("GLES", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        if (!context) GTEST_SKIP() << "this machine offers no OpenGL ES 3.0 context: " << SDL_GetError();
        dl_iterate_phdr(PinDriver, nullptr);
        GraphicsDevice::ContextCreated();
        SceneManager::Register("GLES Test", [] {});
        SceneManager::LoadSceneNow("GLES Test");
    }
    void TearDown() override {
        SceneManager::LoadSceneNow("GLES Test");  // objects go while their context lives
        Shader::ClearCache();
        if (context) {
            GraphicsDevice::ContextDestroyed();
            SDL_GL_DeleteContext(context);
        }
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        EngineTest::TearDown();  // NOLINT(bugprone-parent-virtual-call)
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

TEST_F(GLESTest, EveryShippedShaderBuildsAsGlslEs) {
    ASSERT_TRUE(GraphicsDevice::IsES()) << GraphicsDevice::Description();
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Root() / "shaders"))
        if (entry.path().extension() == ".vert") names.insert(entry.path().stem().string());
    ASSERT_GE(names.size(), 10u);
    for (const auto& name : names) EXPECT_TRUE(Shader::Find(name)->Use()) << name;
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLESTest, ShadowedLitSceneDrawsIntoATexture) {
    constexpr int size = 128;
    RenderSettings::AmbientSky = RenderSettings::AmbientGround = Color(0.3f, 0.3f, 0.3f, 1.0f);
    Drawn("Ground", Quad(1.5f), Lit(Color(0.7f, 0.7f, 0.7f, 1.0f)));
    Drawn("Box", Box(glm::vec3(0.5f)), Lit(Color(0.9f, 0.1f, 0.1f, 1.0f)), {0, 0.5f, 0});
    auto sun = GameObject::Create("Sun");
    sun->GetTransform().SetRotation(Euler(60, 90, 0));
    sun->AddComponent<Light>();
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(size, size, 24);

    Renderer::RenderFrame();
    const auto pixels = camera->TargetTexture->ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    EXPECT_EQ(Rgb(pixels, size, 2, 2), glm::vec3(0, 0, 255));
    const glm::vec3 boxTop = Rgb(pixels, size, 64, 64);
    EXPECT_GT(boxTop.r, 2.0f * boxTop.g) << "the box top keeps its colour";
    EXPECT_GT(Brightness(Rgb(pixels, size, 42, 64)), 2.5f * Brightness(Rgb(pixels, size, 83, 64)))
        << "the box shades the ground on the far side";
    EXPECT_TRUE(Log::Errors().empty()) << Log::Errors().front();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace tessarin
