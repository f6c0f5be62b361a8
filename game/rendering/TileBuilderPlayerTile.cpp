// The player tile: a frame with covers over its empty cells, and the touch
// areas that drag, mirror and turn it.
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/HotspotVisualizer.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameplay/UserPreferences.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/MeshBuilder.h"
#include "game/rendering/MeshExtensions.h"
#include "game/rendering/TileBuilder.h"
#include "game/rendering/TileVariant.h"

namespace tessarin {
namespace {

// The edge areas' offset from the centre: 5/11.
constexpr float kEdge = 0.45454544f;

glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// Bakes the placement into the vertices of a copy. The clone matters because Translate works in
// place and the variant hands out the same mesh to each caller; without it, a second tile would
// start from an already moved mesh.
std::shared_ptr<Mesh> Placed(const Mesh& source, const glm::vec3& translation, const glm::quat& rotation,
                             const glm::vec3& scale) {
    auto mesh = source.Clone();
    MeshExtensions::Translate(*mesh, translation, rotation, scale);
    return mesh;
}

// The texture is set on a clone, so the variant's own material keeps whatever it was loaded with.
std::shared_ptr<Material> TexturedCopy(const TileVariant& variant) {
    auto material = variant.PlayerTileTopMaterial()->Clone();
    material->SetTexture("_MainTex", variant.TileTexture());
    return material;
}

Ref<GameObject> Group(const char* name) {
    return GameObject::Create(name);
}

// The position is set after parenting, so the group ends on the parent's origin whatever SetParent
// does to its earlier pose.
void AttachAtOrigin(GameObject& group, GameObject& parent) {
    group.GetTransform().SetParent(&parent.GetTransform(), false);
    group.GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

// ---- Turn and mirror marks ----
// Each corner shows a small curved arrow and each edge a mirror sign (two arrowheads either side of
// the axis), so the areas read as controls on the tile's rim rather than as a grid of cells. Flat
// shapes in the area's own frame, x right and z toward the game tiles; `grow` widens every stroke,
// for the dark rim drawn under the light mark.

// Lift of the marks over the area's centre: that of the touch area visuals.
constexpr float kMarkLift = 0.045f;

// Collects a flat shape as a plain triangle list: each three points in a row form one triangle and
// no point is shared. Shapes are drawn around the origin, moved with Offset if needed, and turned
// into a mesh last.
struct MarkShape {
    std::vector<glm::vec3> points;
    void Triangle(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        for (const glm::vec2 p : {a, b, c}) points.emplace_back(p.x, 0.0f, p.y);
    }
    // The corners must run round the outline, since the quad is split along a to c. Given in
    // crossing order, the two triangles would overlap and leave part of the area open.
    void Quad(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Changes the shape in place and returns it for chaining. MarkOf calls this on a temporary,
    // which works because its by-value return copies the points before the temporary ends.
    MarkShape& Offset(glm::vec2 by) {
        for (glm::vec3& p : points) p += glm::vec3(by.x, 0.0f, by.y);
        return *this;
    }
    // Lift raises the vertices but leaves the stored points alone, so one shape could give meshes
    // at several heights. All vertices share the UV (0.5, 0.5), so a texture would add one flat
    // colour and no pattern.
    std::shared_ptr<Mesh> ToMesh(const std::string& name, float lift) const {
        auto mesh = std::make_shared<Mesh>(name);
        std::vector<glm::vec3> vertices;
        std::vector<std::uint32_t> triangles;
        for (const glm::vec3& p : points) {
            // The index is read before the vertex is added, so the indices run 0, 1, 2 and so on.
            // One quad gives six vertices and indices 0 to 5.
            triangles.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back(p + glm::vec3(0.0f, lift, 0.0f));
        }
        // Taken before the move below, after which the size of the vector can't be relied on; the
        // normals and UVs must match the vertices in number.
        const auto count = vertices.size();
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::vector<glm::vec3>(count, glm::vec3(0, 1, 0)));
        mesh->SetUv(std::vector<glm::vec2>(count, glm::vec2(0.5f)));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

// The angle is in radians, from 0 on the x axis toward positive z at a quarter turn.
glm::vec2 Polar(float radius, float angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// Three quarters of a circle ending in an arrowhead; the gap faces the tile's middle row.
MarkShape TurnMark(bool clockwise, float grow) {
    constexpr float kRadius = 0.075f, kStroke = 0.026f, kPi = 3.14159265f;
    // With no grow the ring runs from 0.062 to 0.088; with the rim's 0.011 it runs from 0.051 to
    // 0.099. Grow has to stay below 0.062, or the inner radius turns negative and the ring folds
    // over itself.
    const float inner = kRadius - kStroke * 0.5f - grow, outer = kRadius + kStroke * 0.5f + grow;
    // Drawn clockwise (the angle falling), from the top round to the lower left; mirrored for the other way.
    const float from = 0.62f * kPi + grow / kRadius, to = -0.95f * kPi;
    // The counter-clockwise mark is the same arc with x negated. This also reverses the winding of
    // its triangles, which MarkMaterial allows for by turning culling off.
    const float side = clockwise ? 1.0f : -1.0f;
    const auto flip = [side](glm::vec2 p) { return glm::vec2(p.x * side, p.y); };
    MarkShape shape;
    constexpr int kSegments = 16;
    // The arc without grow sweeps from 111.6 to -171 degrees, about 17.7 degrees a segment. The
    // end angle of one segment is computed by the same formula as the start of the next, so the
    // quads meet without gaps.
    for (int i = 0; i < kSegments; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / kSegments;
        const float b = from + (to - from) * static_cast<float>(i + 1) / kSegments;
        shape.Quad(flip(Polar(inner, a)), flip(Polar(outer, a)), flip(Polar(outer, b)),
                   flip(Polar(inner, b)));
    }
    // The head points along the arc's way at its end.
    const glm::vec2 end = Polar(kRadius, to), along = glm::vec2(std::sin(to), -std::cos(to));
    // The end point divided by its radius is the unit vector pointing outward, at right angles to
    // the arc's direction there.
    const glm::vec2 across = end / kRadius;
    const float half = kStroke * 1.35f + grow * 1.8f, length = kStroke * 2.0f + grow * 2.4f;
    // The widened head starts a little further back, which covers the end of the arc in place of a
    // longer sweep. Its tip still gains 2.4 - 1 = 1.4 times grow: with 0.011 it reaches 0.0674
    // past the arc's end instead of 0.052.
    const glm::vec2 base = end - along * grow;
    shape.Triangle(flip(base + across * half), flip(base + along * length), flip(base - across * half));
    return shape;
}

// A short bar along the mirror's axis with an arrowhead on each side pointing away from it.
MarkShape MirrorMark(bool acrossRows, float grow) {
    constexpr float kBar = 0.06f, kBarWidth = 0.01f, kGap = 0.02f, kHead = 0.05f, kHalf = 0.046f;
    // Built for a mirror of rows (the axis along x); turned a quarter for columns.
    const auto place = [acrossRows](glm::vec2 p) { return acrossRows ? p : glm::vec2(p.y, p.x); };
    MarkShape shape;
    // These are half sizes: without grow the bar is 0.12 long and 0.02 thick.
    const float bx = kBar + grow, bz = kBarWidth + grow;
    shape.Quad(place({-bx, -bz}), place({-bx, bz}), place({bx, bz}), place({bx, -bz}));
    // Draws the same head on both sides of the axis. Without grow it runs from 0.02 to 0.07; with
    // 0.011 the base moves in to 0.009 and the tip out to 0.092, so the rim shows around the whole
    // head.
    for (const float dir : {1.0f, -1.0f}) {
        const float base = dir * (kGap - grow), tip = dir * (kGap + kHead + grow * 2.0f);
        const float half = kHalf + grow * 1.8f;
        shape.Triangle(place({-half, base}), place({0.0f, tip}), place({half, base}));
    }
    return shape;
}

// Picks the mark that matches the action AddPlayerTileHotspot binds to the same type: mirror signs
// on the edges, clockwise arrows on the right corners, counter-clockwise ones on the left. Drag
// has no mark and must not be passed, as it would fall into the default.
MarkShape MarkOf(TileBuilder::HotspotType type, float grow) {
    using Type = TileBuilder::HotspotType;
    // A turn mark sits a little in from its corner, so that it stays on the frame.
    constexpr float kInward = 0.022f;
    switch (type) {
        case Type::FlipTop:
        case Type::FlipBottom:
            return MirrorMark(true, grow);
        case Type::FlipLeft:
        case Type::FlipRight:
            return MirrorMark(false, grow);
        case Type::RotateTopRight:
            // The offset points from the corner toward the tile's centre, so its signs are
            // opposite to those of the area's position. Here the mark's centre ends at 0.4545 -
            // 0.022, about 0.4325, on both axes.
            return TurnMark(true, grow).Offset({-kInward, -kInward});
        case Type::RotateBottomRight:
            return TurnMark(true, grow).Offset({-kInward, kInward});
        case Type::RotateTopLeft:
            return TurnMark(false, grow).Offset({kInward, -kInward});
        // Serves the bottom left corner, the one turn area without a case of its own. A new type
        // would silently get this mark too.
        default:
            return TurnMark(false, grow).Offset({kInward, kInward});
    }
}

// The queue sets the draw order, since these materials write no depth and rely on being drawn in
// turn, rim first and mark after it.
std::shared_ptr<Material> MarkMaterial(int queue) {
    auto material = std::make_shared<Material>(Shader::Find("Unlit"));
    material->Queue = queue;
    material->Blend = BlendMode::Alpha;
    material->ZWrite = false;
    // Both sides have to be drawn because mirrored marks, swapped axes and the opposite arrowhead
    // come out with reversed winding.
    material->Cull = CullMode::Off;
    return material;
}

}  // namespace

// Builds both plates from one mesh, the bottom one turned over by the extra half turn about z,
// which is applied after the turn about x. Both share one material object, so a later change to it
// shows on both; the wall has its own copy.
void TileBuilder::AddPlayerTileFrame(GameObject& parent, const TileVariant& variant) {
    auto frame = Group("Frame");
    const Mesh& plate = *variant.PlayerTileFrameTopGeometry();
    const auto top = Placed(plate, {0.0f, -0.068749994f, 0.0f}, AboutX(-90.0f), TileScale);
    const auto bottom = Placed(plate, {0.0f, 0.06875001f, 0.0f}, AboutZ(180.0f) * AboutX(-90.0f), TileScale);
    const auto wall = Placed(*variant.PlayerTileFrameWallGeometry(), {0.0f, 3.7252903e-9f, 0.0f},
                             AboutX(-90.0f), {TileScale.x, TileScale.y, TileScale.z * 0.375f});
    const auto topMaterial = TexturedCopy(variant);
    const auto wallMaterial = variant.PlayerTileWallMaterial()->Clone();
    AddMeshObject("Top", *frame, top, topMaterial, glm::vec3(0.0f));
    AddMeshObject("Bottom", *frame, bottom, topMaterial, glm::vec3(0.0f));
    AddMeshObject("Wall", *frame, wall, wallMaterial, glm::vec3(0.0f));
    AttachAtOrigin(*frame, parent);
}

// Merges the covers of all empty cells into one mesh of tops and one of walls, so the tile needs
// two objects here however many cells are empty. With no empty cell the builders stay empty and
// the two objects are still added.
void TileBuilder::AddPlayerTileNodes(GameObject& parent, const TileVariant& variant,
                                     const Matrix& nodeMatrix) {
    auto nodes = Group("Player Tile Nodes");
    MeshBuilder tops, walls;
    const int w = nodeMatrix.Width(), h = nodeMatrix.Height();
    const glm::vec3 size = PlayerNodeSize(nodeMatrix) * glm::vec3(1.0f, 0.412f, 1.0f);
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (nodeMatrix(x, y) != 0) continue;
            // The cell's centre on a tile one unit wide around the origin. For four columns,
            // column 0 gives 0.125 - 0.5 = -0.375 and column 3 gives 0.375.
            const glm::vec3 at(
                0.5f / static_cast<float>(w) - 0.5f + static_cast<float>(x) / static_cast<float>(w), 0.0f,
                0.5f / static_cast<float>(h) - 0.5f + static_cast<float>(y) / static_cast<float>(h));
            tops.AddMesh(*Placed(*variant.PlayerTileNodeTopGeometry(), at, none, size));
            walls.AddMesh(*Placed(*variant.PlayerTileNodeWallGeometry(), at, none, size));
        }
    AddMeshObject("Node Top", *nodes, tops.ToMesh(), TexturedCopy(variant), glm::vec3(0.0f));
    AddMeshObject("Node Wall", *nodes, walls.ToMesh(), variant.PlayerTileWallMaterial()->Clone(),
                  glm::vec3(0.0f));
    AttachAtOrigin(*nodes, parent);
}

// Lays out a drag area in the middle with mirror areas on the edges and turn areas in the corners,
// as the preferences allow. They are read here once, so the areas show the rules in force when the
// tile is built.
void TileBuilder::AddPlayerTileColliders(GameObject& parent, PlayerTile& tile, const TileVariant& variant) {
    auto colliders = Group("Colliders");
    // The drag area shrinks as soon as either rule is on, to leave room for the rim; with both off
    // it covers the full 1.1. With one rule on, the places of the other rule's areas get no
    // collider here.
    const float a = UserPreferences::FlipRuleEnabled() || UserPreferences::RotateRuleEnabled() ? 0.55f : 1.1f;
    const glm::vec3 zero(0.0f);
    const float s = TileScale.x;
    const glm::vec3 centre(s * a, 0.1f, s * a);
    // The sizes fit together in units of s: 0.275 + 0.55 + 0.275 = 1.1, the width of the lone drag
    // area. The long side follows the edge, so the top and bottom use wide and the two sides use
    // deep.
    const glm::vec3 wide(s * 0.55f, 0.1f, s * 0.275f), deep(s * 0.275f, 0.1f, s * 0.55f),
        corner(s * 0.275f, 0.1f, s * 0.275f);
    AddPlayerTileHotspot("Center Drag", *colliders, HotspotType::Drag, zero, zero, centre, tile, variant);
    if (UserPreferences::FlipRuleEnabled()) {
        AddPlayerTileHotspot("Flip Bottom", *colliders, HotspotType::FlipBottom, {0, 0, -kEdge}, zero, wide,
                             tile, variant);
        AddPlayerTileHotspot("Flip Top", *colliders, HotspotType::FlipTop, {0, 0, kEdge}, zero, wide, tile,
                             variant);
        AddPlayerTileHotspot("Flip Left", *colliders, HotspotType::FlipLeft, {-kEdge, 0, 0}, zero, deep, tile,
                             variant);
        AddPlayerTileHotspot("Flip Right", *colliders, HotspotType::FlipRight, {kEdge, 0, 0}, zero, deep,
                             tile, variant);
    }
    if (UserPreferences::RotateRuleEnabled()) {
        AddPlayerTileHotspot("Rotate Top Left", *colliders, HotspotType::RotateTopLeft, {-kEdge, 0, kEdge},
                             zero, corner, tile, variant);
        AddPlayerTileHotspot("Rotate Bottom Left", *colliders, HotspotType::RotateBottomLeft,
                             {-kEdge, 0, -kEdge}, zero, corner, tile, variant);
        AddPlayerTileHotspot("Rotate Top Right", *colliders, HotspotType::RotateTopRight, {kEdge, 0, kEdge},
                             zero, corner, tile, variant);
        AddPlayerTileHotspot("Rotate Bottom Right", *colliders, HotspotType::RotateBottomRight,
                             {kEdge, 0, -kEdge}, zero, corner, tile, variant);
    }
    AttachAtOrigin(*colliders, parent);
}

// Makes one touch area: a collider, the component that reacts to it, and what the player sees. A
// new type needs a case in the switch below, and one in MarkOf if it is to have its own mark.
void TileBuilder::AddPlayerTileHotspot(const std::string& name, GameObject& parent, HotspotType type,
                                       const glm::vec3& position, const glm::vec3& colliderCenter,
                                       const glm::vec3& colliderSize, PlayerTile& tile,
                                       const TileVariant& variant) {
    auto area = GameObject::Create(name);
    auto collider = area->AddComponent<BoxCollider>();
    collider->Center = colliderCenter;
    collider->Size = colliderSize;
    // The callbacks capture this handle by value, because they run long after the tile parameter
    // of this call is gone.
    Ref<PlayerTile> owner = &tile;
    if (type == HotspotType::Drag) {
        area->AddComponent<Draggable>()->OnDropped.Add(
            [owner](bool match, bool overTile) { owner->TryMatch(match, overTile); });
    } else {
        std::function<void()> action;
        // Opposite edges share an action, as do the two corners of one side: mirroring gives the
        // same result from either edge, and the side alone decides the turn's direction.
        switch (type) {
            case HotspotType::FlipTop:
            case HotspotType::FlipBottom:
                action = [owner] { owner->Flip(Tile::FlipDirection::Vertically, true); };
                break;
            case HotspotType::FlipLeft:
            case HotspotType::FlipRight:
                action = [owner] { owner->Flip(Tile::FlipDirection::Horizontally, true); };
                break;
            case HotspotType::RotateTopLeft:
            case HotspotType::RotateBottomLeft:
                action = [owner] { owner->Rotate(Tile::RotationDirection::CounterClockwise, true); };
                break;
            case HotspotType::RotateTopRight:
            case HotspotType::RotateBottomRight:
                action = [owner] { owner->Rotate(Tile::RotationDirection::Clockwise, true); };
                break;
            default:
                // Reached by a value outside the listed types; the throw comes before the area is
                // given a visual or a parent.
                throw ArgumentOutOfRangeError("type", std::to_string(static_cast<int>(type)));
        }
        area->AddComponent<Hotspot>()->OnClick.Add(action);
    }
    AddPlayerTileHotspotVisualizer(*area, variant, colliderSize, type);
    // The position is set before parenting here, so it counts on SetParent with false leaving the
    // local values as they are.
    area->GetTransform().SetLocalPosition(position);
    area->GetTransform().SetParent(&parent.GetTransform(), false);
}

// Gives the area its visual and hands the material to a HotspotVisualizer. The renderer and the
// visualizer must hold the same material object for colour changes to show, and it has to be this
// area's own, or areas would change colour together.
void TileBuilder::AddPlayerTileHotspotVisualizer(GameObject& go, const TileVariant& variant,
                                                 const glm::vec3& size, HotspotType type) {
    const bool drag = type == HotspotType::Drag;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    if (drag) {
        // The centre's panel spans the whole tile, so the rim's marks lie on one surface, not in cells.
        const glm::vec3 whole(TileScale.x * 1.1f, size.y, TileScale.z * 1.1f);
        mesh = Placed(*variant.PlayerTileHotspotMesh(), {0.0f, kMarkLift, 0.0f},
                      glm::quat(1.0f, 0.0f, 0.0f, 0.0f), whole);
        material = variant.PlayerTileHotspotMaterial()->Clone();
    } else {
        // Lies 0.002 above the rim, at 0.047 against 0.045, and is also one step later in the
        // queue, so the light mark stays on top of the dark shape.
        mesh = MarkOf(type, 0.0f).ToMesh(go.Name() + " Mark", kMarkLift + 0.002f);
        material = MarkMaterial(RenderQueue::Transparent + 2);
        // A dark rim under the mark keeps it readable on light tops and over open cells alike.
        auto rim = GameObject::Create(go.Name() + " Mark Rim", &go.GetTransform());
        rim->AddComponent<MeshFilter>()->SetMesh(
            MarkOf(type, 0.011f).ToMesh(go.Name() + " Mark Rim", kMarkLift));
        // This material is not passed to the visualizer, so the rim keeps its colour while the
        // mark blinks.
        auto rimMaterial = MarkMaterial(RenderQueue::Transparent + 1);
        rimMaterial->SetColor({0.05f, 0.05f, 0.12f, 0.45f});
        auto rimRenderer = rim->AddComponent<MeshRenderer>();
        rimRenderer->SetSharedMaterial(rimMaterial);
        rimRenderer->ShadowCasting = ShadowCastingMode::Off;
    }
    go.AddComponent<MeshFilter>()->SetMesh(mesh);
    auto renderer = go.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    if (!drag) renderer->ShadowCasting = ShadowCastingMode::Off;
    // Both getters return references, so no gradient is copied here. The drag gradient has to be
    // set in the variant, while the mark gradient falls back to it.
    const Gradient& gradient = drag ? variant.PlayerTileHotspotGradient() : variant.PlayerTileMarkGradient();
    // A mark rests where its blink ends (the centre's authored material already does).
    if (!drag) material->SetColor(gradient.Evaluate(1.0f));
    go.AddComponent<HotspotVisualizer>()->Initialize(material, gradient,
                                                     variant.PlayerTileHotspotBlinkSpeed(), !drag);
}

}  // namespace tessarin
