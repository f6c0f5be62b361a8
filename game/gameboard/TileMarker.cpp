/*
 * Makes flat marker objects and, when asked, moves, scales, fades and shows them over a tile or
 * one of its areas. The two meshes are built once and shared, while the material is made anew for
 * each marker, so a fade on one leaves the others alone. A marker starts hidden; Around or Over
 * places it before activating it, and either can be called again to move it.
 */
#include "game/gameboard/TileMarker.h"

#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/Tile.h"

namespace tessarin {
namespace {

// Half the side of a tile in its row's units (the game tile's collider is 1.1 across),
// and the ring's width: it ends before the middle of the gap to the next tile.
constexpr float kTileHalf = 0.56f;
constexpr float kRingWidth = 0.065f;
// About the height of a tile's top face, so the ring reads as around it on a tilted view.
constexpr float kLift = 0.1f;

std::shared_ptr<Mesh> RingMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto ring = std::make_shared<Mesh>("Marker Ring");
        // The inner edge lies 0.56 from the centre and the outer 0.56 + 0.065 = 0.625, so an
        // unscaled ring is 1.25 across.
        const float a = kTileHalf, b = kTileHalf + kRingWidth;
        // Four outer and four inner corners; each side a quad between them.
        ring->SetVertices(
            {{-b, 0, -b}, {-b, 0, b}, {b, 0, b}, {b, 0, -b}, {-a, 0, -a}, {-a, 0, a}, {a, 0, a}, {a, 0, -a}});
        std::vector<std::uint32_t> triangles;
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint32_t j = (i + 1) % 4;
            // Inner corner 4 + i sits beside outer corner i, which the vertex order above must
            // keep. The modulo closes the loop: for i = 3, j is 0 and the triangles are 3, 0, 4
            // and 3, 4, 7.
            triangles.insert(triangles.end(), {i, j, 4 + j, i, 4 + j, 4 + i});
        }
        ring->SetTriangles(triangles);
        ring->RecalculateNormals();
        return ring;
    }();
    return mesh;
}

// One unit across and centred on the origin, so the scale Over sets is directly the patch's size.
std::shared_ptr<Mesh> PatchMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        auto patch = std::make_shared<Mesh>("Marker Patch");
        patch->SetVertices({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
        patch->SetTriangles({0, 1, 2, 0, 2, 3});
        patch->RecalculateNormals();
        return patch;
    }();
    return mesh;
}

Ref<GameObject> Marker(const std::string& name, const Color& color, std::shared_ptr<Mesh> mesh) {
    auto marker = GameObject::Create(name);
    marker->AddComponent<MeshFilter>()->SharedMesh = std::move(mesh);
    auto material = std::make_shared<Material>(Shader::Find("Unlit"));
    material->SetColor(color);
    material->Queue = RenderQueue::Overlay;
    material->Blend = BlendMode::Alpha;
    material->ZWrite = false;
    material->ZTest = CompareFunction::Always;
    // Both faces are drawn, so the flat shape does not vanish when seen from its back.
    material->Cull = CullMode::Off;
    auto renderer = marker->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->ShadowCasting = ShadowCastingMode::Off;
    marker->SetActive(false);
    return marker;
}

// Writes into the marker's own material, keeping red, green and blue. The alpha given at creation
// is therefore replaced on the first showing. The marker must have a MeshRenderer with a material,
// as those from Ring and Patch do.
void SetAlpha(GameObject& marker, float alpha) {
    const auto& material = marker.GetComponent<MeshRenderer>()->SharedMaterial();
    Color color = material->GetColor();
    color.a = alpha;
    material->SetColor(color);
}

}  // namespace

Ref<GameObject> TileMarker::Ring(const std::string& name, const Color& color) {
    return Marker(name, color, RingMesh());
}
Ref<GameObject> TileMarker::Patch(const std::string& name, const Color& color) {
    return Marker(name, color, PatchMesh());
}

void TileMarker::Around(GameObject& ring, const Tile& tile, glm::vec3 at, float alpha) {
    const glm::vec3 scale = tile.GetTransform().LossyScale();
    ring.GetTransform().SetPosition(at + glm::vec3(0.0f, kLift, 0.0f));
    // The ring's size is already in tile units, so the tile's world scale is enough: at scale 2
    // the inner edge lies 1.12 from the centre. As a local scale it matches the tile only while
    // the marker has no scaled parent.
    ring.GetTransform().SetLocalScale({scale.x, 1.0f, scale.z});
    SetAlpha(ring, alpha);
    ring.SetActive(true);
}

void TileMarker::Over(GameObject& patch, const Hotspot& area, float alpha) {
    const auto collider = area.GetComponent<BoxCollider>();
    const Transform& transform = area.GetTransform();
    // An area without a collider is treated as a unit box about its own origin.
    const glm::vec3 centre = transform.TransformPoint(collider ? collider->Center : glm::vec3(0.0f));
    const glm::vec3 size = (collider ? collider->Size : glm::vec3(1.0f)) * transform.LossyScale();
    patch.GetTransform().SetPosition(centre + glm::vec3(0.0f, kLift, 0.0f));
    patch.GetTransform().SetLocalScale({size.x, 1.0f, size.z});
    SetAlpha(patch, alpha);
    patch.SetActive(true);
}

}  // namespace tessarin
