#pragma once
// Builds the drawable and touchable parts of tiles from their node matrix and
// visual set. All geometry is in the tile's local frame: x right, y up,
// z forward, the tile's square spanning -0.5..0.5 in x and z; column x of an
// n-wide matrix runs along +x and row y along +z.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;
class Material;
class Matrix;
class Mesh;

class TileBuilder {
public:
    TileBuilder() = delete;

private:
    friend class TileBuilderTestAccess;
    friend class ShowcaseScene;

    // Placement baked into the game tile base meshes.
    static inline const glm::vec3 GameTileBaseOffset{0.0f, -0.11f, 0.0f};
    // Scale of the game tile base and the player tile frame; base of the hotspot sizes.
    static inline const glm::vec3 TileScale{1.1f, 1.1f, 1.1f};
    // Lifts the cell markers just off the base top.
    static inline const glm::vec3 GameTileNodeOffset{0.0f, 0.0005f, 0.0f};
    // Share of a cell that a marker and a chain cell cover (5/6).
    static inline const float GameTileNodeScale = 0.8333333f;
    // Scale of raised chains, loops and gems; y is their height factor.
    static inline const glm::vec3 GameTileBumpScale{1.0f, 0.25f, 1.0f};

    // 1/W and 1/H of the node matrix, 1 where the count is 0.
    static float PlayerNodeWidth(const Matrix& nodeMatrix);
    static float PlayerNodeHeight(const Matrix& nodeMatrix);
    static glm::vec3 PlayerNodeSize(const Matrix& nodeMatrix);
    static float GameTileNodeWidth(const Matrix& nodeMatrix);
    static float GameTileNodeHeight(const Matrix& nodeMatrix);
    static glm::vec3 GameTileCellSize(const Matrix& nodeMatrix);
    // (GameTileNodeScale / W, 1, GameTileNodeScale / H), 1 in place of a reciprocal whose count is 0.
    static glm::vec3 GameTileNodeSize(const Matrix& nodeMatrix);

    // A new object under `parent` (kept at its world placement, then placed
    // locally) drawing `mesh` with `material`.
    static Ref<GameObject> AddMeshObject(const std::string& name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                                         std::shared_ptr<Material> material,
                                         std::optional<glm::vec3> localPosition = std::nullopt,
                                         std::optional<glm::quat> localRotation = std::nullopt,
                                         ShadowCastingMode shadows = ShadowCastingMode::On);
};

}  // namespace tessarin
