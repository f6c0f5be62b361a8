#pragma once
// The window a test draws into: no vsync and no multisampling, so frames do
// not wait and pictures read back exactly. The offscreen driver keeps its first
// surface when a window is resized, so another size means a new window. The
// input's idea of the screen follows, so injected pointer events land where
// the picture shows.
#include "engine/input/Input.h"
#include "engine/render/Window.h"

namespace tessarin {

inline void OpenTestWindow(int width, int height) {
    if (Window::IsOpen() && (Window::Width() != width || Window::Height() != height)) Window::Close();
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.samples = 0;
    Window::Open(options);
    Input::SetScreenSize({width, height});
}

}  // namespace tessarin
