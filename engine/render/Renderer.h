#pragma once
// Draws every enabled camera once per frame (the window joins the frame loop's
// Render stage with this). For each camera: clear, before-opaque command
// buffers, opaque renderers, after-opaque buffers, transparent renderers and
// particles from back to front, then the last buffers. Renderers whose bounds
// lie outside a camera's view are left out of its pass; a camera's replacement
// shader draws its renderers with their materials' values. One directional light
// casts shadows through a shadow map made once per frame.

#include <cstddef>
#include <vector>

namespace tessarin {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

struct RenderStats {
    int DrawCalls = 0;        // every draw, shadow map included
    int ShadowDrawCalls = 0;  // those into the shadow map
    long long Triangles = 0;
    int Cameras = 0;
    int Culled = 0;  // renderers left out of a camera's pass, wholly outside its view
};

class Renderer {
public:
    // Components register while enabled.
    static void Register(MeshRenderer* renderer);
    static void Unregister(MeshRenderer* renderer);
    static void Register(Camera* camera);
    static void Unregister(Camera* camera);
    static void Register(Light* light);
    static void Unregister(Light* light);
    static void Register(ParticleSystem* system);
    static void Unregister(ParticleSystem* system);

    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& Cameras();
    static std::size_t RendererCount();

    // The frame: every camera with a target texture, then those drawing to the
    // window, each group by depth. Needs a graphics context; does nothing without one.
    static void RenderFrame();
    static void RenderCamera(Camera& camera);

    // Counts since the start of the current frame, and those of the last whole frame.
    static const RenderStats& Stats();
    static const RenderStats& LastFrameStats();
};

}  // namespace tessarin
