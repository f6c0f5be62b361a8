// The player tile: a frame with covers over its empty cells, and the touch
// areas that drag, mirror and turn it.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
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

std::shared_ptr<Mesh> Placed(const Mesh& source, const glm::vec3& translation, const glm::quat& rotation,
                             const glm::vec3& scale) {
    auto mesh = source.Clone();
    MeshExtensions::Translate(*mesh, translation, rotation, scale);
    return mesh;
}

std::shared_ptr<Material> TexturedCopy(const TileVariant& variant) {
    auto material = variant.PlayerTileTopMaterial()->Clone();
    material->SetTexture("_MainTex", variant.TileTexture());
    return material;
}

Ref<GameObject> Group(const char* name) {
    return GameObject::Create(name);
}

void AttachAtOrigin(GameObject& group, GameObject& parent) {
    group.GetTransform().SetParent(&parent.GetTransform(), false);
    group.GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace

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

void TileBuilder::AddPlayerTileColliders(GameObject& parent, PlayerTile& tile, const TileVariant& variant) {
    auto colliders = Group("Colliders");
    const float a = UserPreferences::FlipRuleEnabled() || UserPreferences::RotateRuleEnabled() ? 0.55f : 1.1f;
    const glm::vec3 zero(0.0f);
    const float s = TileScale.x;
    const glm::vec3 centre(s * a, 0.1f, s * a);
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

void TileBuilder::AddPlayerTileHotspot(const std::string& name, GameObject& parent, HotspotType type,
                                       const glm::vec3& position, const glm::vec3& colliderCenter,
                                       const glm::vec3& colliderSize, PlayerTile& tile,
                                       const TileVariant& variant) {
    auto area = GameObject::Create(name);
    auto collider = area->AddComponent<BoxCollider>();
    collider->Center = colliderCenter;
    collider->Size = colliderSize;
    Ref<PlayerTile> owner = &tile;
    if (type == HotspotType::Drag) {
        area->AddComponent<Draggable>()->OnDropped.Add(
            [owner](bool match, bool overTile) { owner->TryMatch(match, overTile); });
    } else {
        std::function<void()> action;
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
                throw ArgumentOutOfRangeError("type", std::to_string(static_cast<int>(type)));
        }
        area->AddComponent<Hotspot>()->OnClick.Add(action);
    }
    AddPlayerTileHotspotVisualizer(*area, variant, colliderSize, type != HotspotType::Drag);
    area->GetTransform().SetLocalPosition(position);
    area->GetTransform().SetParent(&parent.GetTransform(), false);
}

void TileBuilder::AddPlayerTileHotspotVisualizer(GameObject& go, const TileVariant& variant,
                                                 const glm::vec3& size, bool disableOnMatch) {
    auto mesh = Placed(*variant.PlayerTileHotspotMesh(), {0.0f, 0.045f, 0.0f},
                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), size);
    auto material = variant.PlayerTileHotspotMaterial()->Clone();
    go.AddComponent<MeshFilter>()->SetMesh(mesh);
    go.AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    go.AddComponent<HotspotVisualizer>()->Initialize(material, variant.PlayerTileHotspotGradient(),
                                                     variant.PlayerTileHotspotBlinkSpeed(), disableOnMatch);
}

}  // namespace tessarin
