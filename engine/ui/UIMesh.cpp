/*
 * Collects quads into one vertex list, with runs that index into it. A run is extended only while
 * the texture stays the same, so quads keep the order they were added in.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>

namespace tessarin {

void UIMesh::Clear() {
    _vertices.clear();
    _runs.clear();
}

void UIMesh::AddQuad(const Rect& pixels, const Rect& uv, const Color& color, Texture* texture,
                     float cornerRadius) {
    // Returning before a run is opened means no run is ever empty.
    if (pixels.width <= 0.0f || pixels.height <= 0.0f || color.a <= 0.0f) return;
    if (_runs.empty() || _runs.back().texture != texture) _runs.push_back({texture, _vertices.size(), 0});
    const glm::vec2 half = pixels.Size() * 0.5f;
    // At most half the shorter side: a radius of 30 on a 100 by 20 quad becomes 10.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    const auto corner = [&](float fx, float fy) {
        const glm::vec2 local{(fx - 0.5f) * pixels.width, (fy - 0.5f) * pixels.height};
        return UIVertex{{pixels.x + fx * pixels.width, pixels.y + fy * pixels.height},
                        {uv.x + fx * uv.width, uv.y + fy * uv.height},
                        color,
                        local,
                        half,
                        radius};
    };
    const UIVertex a = corner(0, 0), b = corner(1, 0), c = corner(1, 1), d = corner(0, 1);
    // QuadCount relies on six vertices for each quad.
    _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
    _runs.back().vertexCount += 6;
}

}  // namespace tessarin
