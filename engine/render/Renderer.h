#pragma once
// Draws every enabled camera once per frame (the window joins the frame loop's
// Render stage with this). For each camera: clear, before-opaque command
// buffers, opaque renderers, after-opaque buffers, transparent renderers and
// particles from back to front, then the last buffers. Renderers whose bounds
// lie outside a camera's view are left out of its pass; a camera's replacement
// shader draws its renderers with their materials' values. One directional light
// casts shadows through a shadow map, drawn again only when what casts or
// receives moves. Cameras into the window are left out while an opaque
// interface covers it, and the window's frame loop draws a frame only when
// something in it changed (RenderFrameIfChanged), and then only the screen
// rectangles of what changed, into the cameras' kept picture.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessarin {

class Camera;
class Light;
class Material;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;

struct RenderStats {
    int DrawCalls = 0;        // every draw, shadow map included
    int ShadowDrawCalls = 0;  // those into the shadow map
    long long Triangles = 0;
    int Cameras = 0;
    int Culled = 0;  // renderers left out of a camera's pass, wholly outside its view
    // Window pixels the cameras drew again: all of them, only the damaged
    // rectangles' in a partial redraw, none when only the interface changed.
    long long RedrawnPixels = 0;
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
    // The same, unless the frame would show the very picture of the last one
    // drawn (no camera, renderer, material, mesh, texture, light, particle or
    // overlay changed, no shader reading a clock that moved) or a
    // screenshot is pending. Returns whether it drew.
    static bool RenderFrameIfChanged();
    // The next frame draws whatever changed: the window's picture was lost or must be read.
    static void Invalidate();
    // RenderFrameIfChanged keeps the cameras' picture and redraws only the
    // rectangles where something changed (on by default; off, every frame
    // drawn is drawn whole, to compare against or to time the whole picture).
    static void SetPartialRedraws(bool allowed);
    // While nothing else in the picture changes, particles and shaders that
    // read the clock are drawn again at most this many times a second (0, the
    // default: every frame); anything else that changes draws its frame at once.
    static void SetSlowEffectsRate(float perSecond);
    static std::uint64_t PartialFrames();  // frames drawn in part since the start
    static std::uint64_t FramesDrawn();
    static std::uint64_t FramesSkipped();
    // An opaque interface hid the whole window in the last frame prepared.
    static bool WindowCovered();
    static void RenderCamera(Camera& camera);
    // Draws `material` once over the whole of `target` with `source` as its
    // "_MainTex" (its vertex stage places a triangle by gl_VertexID, see
    // Blit.vert); without a material, copies source's colour pixel for pixel.
    // For work done once on a picture, e.g. a blur at bake time rather than
    // in every frame's fragments. False when either target cannot be made.
    static bool Blit(const std::shared_ptr<RenderTexture>& source, RenderTexture& target,
                     Material* material = nullptr);
    // The same between parts of the two (pixels from the bottom-left corner):
    // a material draws over `to` only, still sampling the whole source, so
    // several pictures worked on side by side in one target take one pass;
    // without a material, `from`'s pixels are copied into `to` (same size).
    // With `only`, a material draws just the pixels of `to` inside it (target
    // pixels), so a pass can skip what it would leave as it was.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static bool Blit(const std::shared_ptr<RenderTexture>& source, const Area& from, RenderTexture& target,
                     const Area& to, Material* material = nullptr, const Area* only = nullptr);

    // Counts since the start of the current frame, and those of the last frame drawn.
    static const RenderStats& Stats();
    static const RenderStats& LastFrameStats();
};

}  // namespace tessarin
