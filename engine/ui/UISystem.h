#pragma once
// Joins the interface to the frame loop while any canvas is enabled: keyboard
// navigation and hover at the input stage, a pointer raycaster asked before
// the 3D scene, and the canvases drawn over the cameras' picture.

#include <glm/vec2.hpp>
#include <optional>

#include "engine/physics/Physics.h"

namespace tessarin {

class UIMesh;

struct UIRenderStats {
    int DrawCalls = 0;
    int Quads = 0;
    int Canvases = 0;
};

class UISystem {
public:
    // Canvases call these as they are enabled and disabled.
    static void CanvasEnabled();
    static void CanvasDisabled();

    // The topmost widget graphic that takes the pointer at a screen point
    // (pixels, bottom-left origin); its object is the hit object.
    static std::optional<RaycastHit> Raycast(glm::vec2 screenPoint);
    // Lays out grids and fills `mesh` with every enabled canvas, bottom to top.
    static void BuildMesh(UIMesh& mesh);
    // Draws every canvas now into the window's framebuffer.
    static void Draw();
    static const UIRenderStats& LastFrameStats();
};

}  // namespace tessarin
