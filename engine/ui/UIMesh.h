#pragma once
// The interface's vertices for one frame, in screen pixels (y up), grouped
// into runs that share a texture so that each run is one draw call.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/Rect.h"

namespace tessarin {

class Texture;

struct UIVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;     // offset from the quad's centre, pixels
    glm::vec2 halfSize;  // the quad's half size, pixels
    float radius;        // rounded corners, pixels; 0 for square ones
};

class UIMesh {
public:
    // A run of quads; a null texture is the glyph atlas (which also holds a white block).
    struct Run {
        Texture* texture = nullptr;
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
    };

    void Clear();
    // Two triangles over `pixels`, sampling `uv` of `texture` (null: the glyph atlas).
    void AddQuad(const Rect& pixels, const Rect& uv, const Color& color, Texture* texture,
                 float cornerRadius = 0.0f);

    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    const std::vector<Run>& Runs() const { return _runs; }
    std::size_t QuadCount() const { return _vertices.size() / 6; }

private:
    std::vector<UIVertex> _vertices;
    std::vector<Run> _runs;
};

}  // namespace tessarin
