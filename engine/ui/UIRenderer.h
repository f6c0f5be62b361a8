#pragma once
// The GL side of the interface: one vertex buffer and one shader
// (assets/shaders/UI.*), one draw call for each run of quads sharing a texture.

namespace tessarin {

class UIMesh;

class UIRenderer {
public:
    // Draws the mesh over the window's framebuffer; returns the draw calls made.
    static int Draw(const UIMesh& mesh);
};

}  // namespace tessarin
