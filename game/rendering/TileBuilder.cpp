/*
 * Turns the column and row counts of a node matrix into cell and marker sizes on a tile one unit
 * wide, and creates the scene objects that draw a tile's parts. The size functions keep no state:
 * x comes from the width, z from the height, and y stays 1 so that callers choose the height
 * themselves. The object helper attaches a new object first and places it afterwards.
 */
#include "game/rendering/TileBuilder.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "game/patterns/Matrix.h"

namespace tessarin {
namespace {

// A count of 0 yields 1, so an empty matrix gives a full-tile size instead of a division by zero.
float Reciprocal(std::int32_t count) {
    return count == 0 ? 1.0f : 1.0f / static_cast<float>(count);
}

}  // namespace

float TileBuilder::PlayerNodeWidth(const Matrix& nodeMatrix) {
    return Reciprocal(nodeMatrix.Width());
}
float TileBuilder::PlayerNodeHeight(const Matrix& nodeMatrix) {
    return Reciprocal(nodeMatrix.Height());
}
glm::vec3 TileBuilder::PlayerNodeSize(const Matrix& nodeMatrix) {
    return {PlayerNodeWidth(nodeMatrix), 1.0f, PlayerNodeHeight(nodeMatrix)};
}

float TileBuilder::GameTileNodeWidth(const Matrix& nodeMatrix) {
    return Reciprocal(nodeMatrix.Width());
}
float TileBuilder::GameTileNodeHeight(const Matrix& nodeMatrix) {
    return Reciprocal(nodeMatrix.Height());
}
glm::vec3 TileBuilder::GameTileCellSize(const Matrix& nodeMatrix) {
    return {Reciprocal(nodeMatrix.Width()), 1.0f, Reciprocal(nodeMatrix.Height())};
}

glm::vec3 TileBuilder::GameTileNodeSize(const Matrix& nodeMatrix) {
    const auto share = [](std::int32_t count) {
        // For 4 columns this is 0.8333 / 4 = 0.2083 inside a cell of 0.25; a count of 0 gives
        // 0.8333.
        return count == 0 ? GameTileNodeScale : GameTileNodeScale / static_cast<float>(count);
    };
    return {share(nodeMatrix.Width()), 1.0f, share(nodeMatrix.Height())};
}

Ref<GameObject> TileBuilder::AddMeshObject(const std::string& name, GameObject& parent,
                                           std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                           std::optional<glm::vec3> localPosition,
                                           std::optional<glm::quat> localRotation,
                                           ShadowCastingMode shadows) {
    Ref<GameObject> object = GameObject::Create(name);
    object->GetTransform().SetParent(&parent.GetTransform(), true);
    object->AddComponent<MeshFilter>()->SharedMesh = std::move(mesh);
    auto renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    renderer->ShadowCasting = shadows;
    // Has to follow SetParent, which keeps the world placement and would otherwise decide the
    // local one. An omitted position or rotation means the parent's origin or no turn.
    object->GetTransform().SetLocalPosition(localPosition.value_or(glm::vec3(0.0f)));
    object->GetTransform().SetLocalRotation(localRotation.value_or(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    return object;
}

}  // namespace tessarin
