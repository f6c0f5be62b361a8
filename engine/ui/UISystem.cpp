/*
 * Walks the enabled canvases to build the interface's mesh, draw it and find the graphic under the
 * pointer. Drawing and pointer queries share one walk, so what is hit follows the same layout as
 * what is seen. The first enabled canvas installs the frame hooks, which then stay, while the
 * raycaster comes and goes with the canvases. In a frame, Prepare may build the mesh early and
 * describe it to the renderer; the draw callback then uses that mesh, or builds one itself if none
 * was prepared.
 */
#include "engine/ui/UISystem.h"

#include <utility>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Hash.h"
#include "engine/input/PointerEventSystem.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIRenderer.h"

namespace tessarin {
namespace {

struct SystemState {
    // Enabled canvases; at 0 the draw callback does nothing.
    int canvases = 0;
    // 0 means that no raycaster is registered.
    PointerEventSystem::RaycasterId raycaster = 0;
    bool hooked = false;
    UIMesh mesh;
    bool prepared = false;  // the mesh is built for the drawing that follows
    UIRenderStats last;
};

SystemState& S() {
    static SystemState state;
    return state;
}

// One graphic with everything it inherits worked out, the rectangle in screen pixels. The pointer
// does not own the graphic, so these lists are used at once and not kept.
struct Visited {
    Graphic* graphic;
    Rect screenRect;
    float alpha;
    bool raycasts;
};

struct WalkContext {
    float scale;
    std::vector<Visited>& out;
};

// Depth first from a canvas, parents before children (the draw order), with
// each rectangle laid out in its parent's and the fade groups' alpha and input
// flags carried down. Grids lay out their children before the children are
// visited. One pass over each object's components keeps this cheap: it runs
// for drawing and for every pointer query.
void Walk(GameObject& object, Rect area, float alpha, bool raycasts, bool isRoot, WalkContext& context) {
    if (!object.ActiveInHierarchy()) return;
    RectTransform* rect = nullptr;
    // Marks where this object's graphics begin in the shared list, so they can be filled in or
    // dropped without touching those of its ancestors.
    const std::size_t firstGraphic = context.out.size();
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (auto* own = dynamic_cast<RectTransform*>(c)) {
            rect = own;
        } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
            // Pushed with blank values, because a rectangle or fade group may come later among the
            // components; the loop below fills them in.
            context.out.push_back({graphic, {}, 0.0f, false});
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            // Alpha is this call's own copy, so children inherit the product and siblings do not:
            // a group of 0.5 inside another of 0.5 shows at 0.25.
            alpha *= group->Alpha;
            // Looks at the group's own alpha rather than the product. Once input is off, nothing
            // deeper turns it on again.
            if (!group->BlocksRaycasts || (group->IgnoreInputWhenTransparent && group->Alpha <= 0.0f))
                raycasts = false;
        } else if (auto* grid = dynamic_cast<GridLayoutGroup*>(c)) {
            grid->ApplyLayout();
        } else if (!isRoot && dynamic_cast<Canvas*>(c)) {
            // A canvas inside another draws as its own root.
            context.out.resize(firstGraphic);
            return;
        }
    }
    // The root keeps the full canvas area whatever its own rectangle says, and an object without a
    // rectangle hands its parent's area on to its children.
    if (rect && !isRoot) area = rect->RectIn(area);
    // Layout runs in canvas units and only this copy is scaled to pixels; the children receive the
    // unscaled area.
    const Rect screen{area.x * context.scale, area.y * context.scale, area.width * context.scale,
                      area.height * context.scale};
    for (std::size_t i = firstGraphic; i < context.out.size(); ++i)
        context.out[i] = {context.out[i].graphic, screen, alpha, raycasts};
    // A graphic needs a rectangle of its own.
    if (!rect) context.out.resize(firstGraphic);
    const Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        Walk(transform.GetChild(i).Owner(), area, alpha, raycasts, false, context);
}

std::vector<Visited> VisitCanvas(Canvas& canvas) {
    std::vector<Visited> visited;
    WalkContext context{canvas.ScaleFactor(), visited};
    const glm::vec2 size = canvas.Size();
    Walk(canvas.Owner(), {0.0f, 0.0f, size.x, size.y}, 1.0f, true, true, context);
    return visited;
}

// An untextured opaque quad with square corners over the whole window.
bool CoversWindow(const UIMesh& mesh, std::size_t first, const Rect& white) {
    const auto& v = mesh.Vertices();
    const glm::vec2 window(static_cast<float>(Window::Width()), static_cast<float>(Window::Height()));
    // Starting far outside the range of screen positions lets the first vertex set both corners.
    glm::vec2 low(1e30f), high(-1e30f);
    for (std::size_t i = first; i < first + 6; ++i) {
        // All six vertices have to pass, as one see-through or rounded corner would let the
        // picture behind show.
        if (v[i].color.a < 0.999f || v[i].radius > 0.0f) return false;
        if (v[i].uv.x < white.x || v[i].uv.y < white.y || v[i].uv.x > white.x + white.width ||
            v[i].uv.y > white.y + white.height)
            return false;
        // AddQuad makes only upright rectangles, so the bounds of the vertices are the quad
        // itself.
        low = glm::min(low, v[i].position);
        high = glm::max(high, v[i].position);
    }
    return low.x <= 0.0f && low.y <= 0.0f && high.x >= window.x && high.y >= window.y;
}

// Builds the mesh ahead of the drawing and sums it up for the renderer: a signature that changes
// with what would be drawn, and whether one quad hides everything beneath.
OverlayFrame Prepare() {
    auto& s = S();
    OverlayFrame frame;
    if (s.canvases == 0) {
        s.mesh.Clear();
    } else {
        UISystem::BuildMesh(s.mesh);
    }
    // Tells the draw callback that it can use this mesh instead of walking the canvases again.
    s.prepared = true;
    Fingerprint print;
    // The atlas revision is part of the signature because glyph pixels can change while the
    // vertices stay the same.
    print.Add(Window::Width()).Add(Window::Height()).Add(GlyphAtlas::Instance().Revision());
    const auto& vertices = s.mesh.Vertices();
    print.Bytes(vertices.data(), vertices.size() * sizeof(UIVertex));
    for (const auto& run : s.mesh.Runs()) {
        print.Add(run.texture).Add(run.firstVertex).Add(run.vertexCount);
        // The pointer alone would miss a picture whose contents were replaced.
        if (run.texture) print.Add(run.texture->Revision());
    }
    frame.Signature = print.Value();
    // Only quads of the white block can be opaque; with none of them no runs need looking at.
    const Rect white = GlyphAtlas::Instance().WhiteUv();
    for (const auto& run : s.mesh.Runs()) {
        if (run.texture) continue;
        // Steps quad by quad and stops at the first one that covers the window; several quads that
        // cover it only together do not count.
        for (std::size_t q = run.firstVertex;
             q + 6 <= run.firstVertex + run.vertexCount && !frame.CoversScreen; q += 6)
            frame.CoversScreen = CoversWindow(s.mesh, q, white);
        if (frame.CoversScreen) break;
    }
    return frame;
}

void Install() {
    auto& s = S();
    // Never reset, so turning canvases off and on does not add the hooks twice.
    if (!s.hooked) {
        s.hooked = true;
        FrameLoop::AddHook(
            FrameStage::Input, [] { EventSystem::Process(); }, true);
        RenderOverlay::Add(
            [] {
                auto& state = S();
                // Cleared before the early return, so a mesh prepared for one drawing is not taken
                // for a later one.
                const bool prepared = std::exchange(state.prepared, false);
                if (state.canvases == 0) return;
                // Built already when the renderer asked what the interface will draw.
                if (prepared) {
                    state.last.DrawCalls = UIRenderer::Draw(state.mesh);
                    state.last.Quads = static_cast<int>(state.mesh.QuadCount());
                } else {
                    UISystem::Draw();
                }
            },
            Prepare);
    }
    // Kept apart from the hooks because CanvasDisabled removes the raycaster with the last canvas,
    // and it has to be added again with the next.
    if (s.raycaster == 0) s.raycaster = PointerEventSystem::AddInterfaceRaycaster(UISystem::Raycast);
}

}  // namespace

void UISystem::CanvasEnabled() {
    ++S().canvases;
    Install();
}

void UISystem::CanvasDisabled() {
    auto& s = S();
    // An unmatched call leaves the count at 0 rather than below it.
    if (s.canvases > 0) --s.canvases;
    if (s.canvases == 0 && s.raycaster != 0) {
        PointerEventSystem::RemoveInterfaceRaycaster(s.raycaster);
        s.raycaster = 0;
    }
}

std::optional<RaycastHit> UISystem::Raycast(glm::vec2 screenPoint) {
    const auto canvases = Canvas::AllSorted();
    // Canvases and their graphics are both searched in reverse draw order, so the first match is
    // the one drawn on top.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const auto visited = VisitCanvas(**canvas);
        for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
            // Tests the whole rectangle, not rounded corners or glyph shapes. Alpha is not tested
            // either, so a faded graphic still takes the pointer unless a group has switched its
            // input off.
            if (!it->raycasts || !it->graphic->RaycastTarget || !it->screenRect.Contains(screenPoint))
                continue;
            RaycastHit hit;
            hit.object = &it->graphic->Owner();
            hit.point = {screenPoint, 0.0f};
            return hit;
        }
    }
    return std::nullopt;
}

void UISystem::BuildMesh(UIMesh& mesh) {
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    // Glyphs move when the atlas grows; build again so no quad points at an old place.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Noted before any graphic is populated, since text asks the atlas for glyphs while adding
        // its quads.
        const std::uint64_t layout = atlas.Layout();
        mesh.Clear();
        // Reset on each attempt, or a rebuild would count the canvases twice.
        S().last.Canvases = 0;
        for (Canvas* canvas : Canvas::AllSorted()) {
            ++S().last.Canvases;
            const float scale = canvas->ScaleFactor();
            for (const Visited& item : VisitCanvas(*canvas)) {
                // Skipped before Populate, so fully faded text requests no glyphs.
                if (item.alpha <= 0.0f) continue;
                UIDrawContext context{item.screenRect, scale, item.alpha};
                item.graphic->Populate(mesh, context);
            }
        }
        if (atlas.Layout() == layout) return;
    }
}

void UISystem::Draw() {
    auto& s = S();
    BuildMesh(s.mesh);
    s.last.DrawCalls = UIRenderer::Draw(s.mesh);
    s.last.Quads = static_cast<int>(s.mesh.QuadCount());
}

// The reference is to the live state, so its numbers change with later drawing; copy them to
// compare frames.
const UIRenderStats& UISystem::LastFrameStats() {
    return S().last;
}

}  // namespace tessarin
