// The window on the offscreen video driver: its size, the fullscreen keys and closing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/GL.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderFixture.h"

namespace tessarin {
namespace {

class WindowTest : public RenderTest {
protected:
    static void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = 0;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
};

TEST_F(WindowTest, SizeDefaultAndResize) {
    EXPECT_EQ(Window::Width(), kSize);
    EXPECT_EQ(Window::Height(), kSize);
    // No real display to fit: the default size as it stands.
    EXPECT_EQ(Window::DefaultSize(), glm::ivec2(1280, 720));
    Window::SetSize(96, 48);
    EXPECT_EQ(Window::Width(), 96);
    EXPECT_EQ(Window::Height(), 48);
    Window::SetSize(kSize, kSize);
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreen) {
    ASSERT_FALSE(Window::IsFullscreen());
    Key(SDLK_F11);
    Frames(1);
    EXPECT_TRUE(Window::IsFullscreen());
    Key(SDLK_RETURN, KMOD_LALT);
    Frames(1);
    EXPECT_FALSE(Window::IsFullscreen());
    Key(SDLK_RETURN);  // Enter alone does nothing
    Frames(1);
    EXPECT_FALSE(Window::IsFullscreen());
    Window::SetSize(kSize, kSize);
}

TEST_F(WindowTest, ClosingTheWindowQuits) {
    EXPECT_FALSE(Application::IsQuitting());
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    FrameLoop::Run(100);
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_EQ(Time::FrameCount(), 1) << "the loop ends after the frame that saw the event";
}

}  // namespace
}  // namespace tessarin

namespace tessarin {
namespace {

// The loop never runs more than one frame ahead of the one shown: when a
// present returns, everything drawn before the previous present is done,
// even on a rasterizer whose swaps do not wait (llvmpipe offscreen), where
// frames used to pile up by the dozen, each holding its scene in memory.
TEST_F(WindowTest, APresentWaitsForTheFrameBeforeIt) {
    Window::SetSize(1024, 1024);
    const auto heavyFrame = [] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Window::Width(), Window::Height());
        for (int i = 0; i < 40; ++i) {
            glClearColor(static_cast<float>(i % 2), 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    };
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        heavyFrame();
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        Window::Present();
        heavyFrame();
        Window::Present();
        EXPECT_EQ(glClientWaitSync(drawn, 0, 0), static_cast<GLenum>(GL_ALREADY_SIGNALED))
            << "the frame before the last one shown is finished";
        glDeleteSync(drawn);
    }
    Window::SetSize(kSize, kSize);
}

}  // namespace
}  // namespace tessarin
