#include "engine/render/RenderOverlay.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace tessarin {
namespace {

struct Overlay {
    RenderOverlay::OverlayId id;
    std::function<void()> draw;
};

std::vector<Overlay>& Overlays() {
    static std::vector<Overlay> overlays;
    return overlays;
}

RenderOverlay::OverlayId g_nextId = 0;

}  // namespace

RenderOverlay::OverlayId RenderOverlay::Add(std::function<void()> draw) {
    Overlays().push_back({++g_nextId, std::move(draw)});
    return g_nextId;
}

void RenderOverlay::Remove(OverlayId id) {
    std::erase_if(Overlays(), [id](const Overlay& overlay) { return overlay.id == id; });
}

void RenderOverlay::DrawAll() {
    const auto overlays = Overlays();  // an overlay may add or remove others
    for (const auto& overlay : overlays) {
        try {
            overlay.draw();
        } catch (const std::exception& failure) {
            Log::Exception(failure, "drawing an overlay");
        }
    }
}

}  // namespace tessarin
