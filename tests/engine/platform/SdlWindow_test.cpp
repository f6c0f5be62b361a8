// What the desktop window leaves until its first frame is shown: the game
// controllers (udev and the input devices cost start-up time no one sees).
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/Window.h"
#include "support/TestWindow.h"

namespace tessarin {
namespace {

TEST(SdlWindowTest, ControllersStartOnceTheFirstFrameIsShown) {
    Window::Close();
    OpenTestWindow(64, 48);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "not before the first frame";
    Window::Present();
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "once it is shown";
    Window::Present();
    Window::Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "closed with the window";
}

}  // namespace
}  // namespace tessarin
