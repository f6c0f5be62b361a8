#pragma once
// Drawing that goes over every camera's picture in the window (the interface),
// after the cameras and before the frame is captured or shown.

#include <cstdint>
#include <functional>

namespace tessarin {

class RenderOverlay {
public:
    using OverlayId = std::uint64_t;
    // Overlays draw in the order they were added, into the window's framebuffer.
    static OverlayId Add(std::function<void()> draw);
    static void Remove(OverlayId id);

    // The renderer calls this once a frame after the cameras; a failing overlay is logged.
    static void DrawAll();
};

}  // namespace tessarin
