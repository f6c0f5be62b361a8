#pragma once
// The one window and its OpenGL 3.3 core context (SDL2 on the desktop; on the
// web the page's canvas and a WebGL 2 context). Opening it joins the
// frame loop: window events are read at the Input stage, and the Render stage
// draws every camera and shows the picture, when the picture changed. Frames
// are paced to the display's refresh (see FrameLoop::Run). F11 and Alt+Enter
// toggle fullscreen; closing the window quits the application.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "engine/platform/PlatformEvent.h"

namespace tessarin {

struct WindowOptions {
    int width = 0;  // 0: the default size
    int height = 0;
    std::string title = "Tessarin";
    std::string icon;  // resource path of a PNG for the window's icon; empty: the desktop's default
    bool fullscreen = false;
    bool vsync = true;
    // Multisampling of the cameras' 3D picture; 0 for none. The window itself
    // is single-sampled: screens of interface alone (splash, menu) never pay
    // for samples, and the multisampled target is made when a camera first
    // draws into the window.
    int samples = 4;
    // Refuse to run unseen: SDL falls back to a driver without a screen when
    // there is no display, unless SDL_VIDEODRIVER asked for one on purpose.
    bool requireDisplay = false;
};

class Window {
public:
    // Opens the window, or joins an open one to the frame loop again (after
    // FrameLoop::Reset). Throws std::runtime_error with the platform's reason on failure.
    static void Open(const WindowOptions& options = {});
    static void Close();
    static bool IsOpen();

    // The picture's size in pixels (high-DPI screens give more pixels than
    // window units). Without a window, the default size.
    static int Width();
    static int Height();
    // 1280 x 720, or the largest 16:9 size that fits the display's usable area.
    static glm::ivec2 DefaultSize();

    // The multisampling asked for the cameras' picture (WindowOptions::samples).
    static int Samples();

    static bool IsFullscreen();
    static void SetFullscreen(bool fullscreen);
    static void ToggleFullscreen();
    static void SetSize(int width, int height);

    // Reads pending events; the Input stage calls this.
    static void PumpEvents();
    // Shows the drawn picture.
    static void Present();
    // True once the picture last drawn has been shown: the back buffer may no
    // longer hold it, and reading the screen draws the frame again first.
    static bool BackBufferShown();
    // Off: frames go on without drawing or presenting, to measure what the
    // game itself costs a frame.
    static void SetDrawing(bool drawing);
    static bool IsDrawing();

    // Every event read, for the input system.
    using EventListener = std::function<void(const PlatformEvent&)>;
    static std::uint64_t AddEventListener(EventListener listener);
    static void RemoveEventListener(std::uint64_t id);
};

}  // namespace tessarin
