/*
 * Holds one shared list of overlay callbacks and runs it in two steps. PrepareAll folds the
 * overlays' reports into a summary that the renderer uses to decide whether the frame can be
 * skipped, then DrawAll draws them. In both, a std::exception from one overlay is logged and the
 * rest still run.
 */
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
    std::function<OverlayFrame()> prepare;
};

std::vector<Overlay>& Overlays() {
    static std::vector<Overlay> overlays;
    return overlays;
}

// Add increments before use, so the first id is 1.
RenderOverlay::OverlayId g_nextId = 0;

}  // namespace

RenderOverlay::OverlayId RenderOverlay::Add(std::function<void()> draw,
                                            std::function<OverlayFrame()> prepare) {
    Overlays().push_back({++g_nextId, std::move(draw), std::move(prepare)});
    return g_nextId;
}

void RenderOverlay::Remove(OverlayId id) {
    std::erase_if(Overlays(), [id](const Overlay& overlay) { return overlay.id == id; });
}

RenderOverlay::Summary RenderOverlay::PrepareAll() {
    Summary summary;
    const auto overlays = Overlays();
    for (const auto& overlay : overlays) {
        // Multiplying before adding makes order count: with multiplier p, ids 1 then 2 give p + 2,
        // but 2 then 1 give 2p + 1.
        summary.Signature = summary.Signature * 1099511628211ull + overlay.id;
        if (!overlay.prepare) {
            summary.Known = false;
            continue;
        }
        try {
            const OverlayFrame frame = overlay.prepare();
            summary.Signature = summary.Signature * 1099511628211ull + frame.Signature;
            summary.CoversScreen = summary.CoversScreen || frame.CoversScreen;
        } catch (const std::exception& failure) {
            summary.Known = false;
            Log::Exception(failure, "preparing an overlay");
        }
    }
    return summary;
}

void RenderOverlay::DrawAll() {
    const auto overlays = Overlays();  // an overlay may add or remove others
    // One removed during this loop is still drawn from the copy; one added waits for the next
    // call.
    for (const auto& overlay : overlays) {
        try {
            overlay.draw();
        } catch (const std::exception& failure) {
            Log::Exception(failure, "drawing an overlay");
        }
    }
}

}  // namespace tessarin
