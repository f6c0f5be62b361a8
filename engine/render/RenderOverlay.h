#pragma once
// Drawing that goes over every camera's picture in the window (the interface),
// after the cameras and before the frame is captured or shown.

#include <cstdint>
#include <functional>

namespace tessarin {

// What an overlay will draw this frame, told before anything is drawn.
struct OverlayFrame {
    // Equal between two frames when the overlay draws the same picture.
    std::uint64_t Signature = 0;
    // Its picture hides the whole window with opaque pixels: the cameras need not draw under it.
    bool CoversScreen = false;
};

class RenderOverlay {
public:
    using OverlayId = std::uint64_t;
    // Overlays draw in the order they were added, into the window's framebuffer.
    // One without `prepare` counts as changed in every frame and covering nothing.
    static OverlayId Add(std::function<void()> draw, std::function<OverlayFrame()> prepare = nullptr);
    static void Remove(OverlayId id);

    // Asks every overlay what it will draw; `known` is false when one cannot say.
    struct Summary {
        std::uint64_t Signature = 0;
        bool Known = true;
        bool CoversScreen = false;
    };
    static Summary PrepareAll();
    // The renderer calls this once a frame after the cameras; a failing overlay is logged.
    static void DrawAll();
};

}  // namespace tessarin
