#pragma once
// Builds the drawable and touchable parts of tiles from their node matrix and
// visual set. All geometry is in the tile's local frame: x right, y up,
// z forward, the tile's square spanning -0.5..0.5 in x and z; column x of an
// n-wide matrix runs along +x and row y along +z.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;
class Material;
class Matrix;
class Mesh;
class MeshBuilder;
class PlayerTile;
class TileVariant;

class TileBuilder {
public:
    TileBuilder() = delete;

    // ---- player tiles: frame, covers and touch areas ----
    enum class HotspotType : std::int32_t {
        Drag = 0,
        FlipTop = 1,
        FlipBottom = 2,
        FlipLeft = 3,
        FlipRight = 4,
        RotateTopLeft = 5,
        RotateTopRight = 6,
        RotateBottomLeft = 7,
        RotateBottomRight = 8,
    };
    static void AddPlayerTileFrame(GameObject& parent, const TileVariant& variant);
    static void AddPlayerTileNodes(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix);
    static void AddPlayerTileColliders(GameObject& parent, PlayerTile& tile, const TileVariant& variant);
    // ---- end of player tiles ----

    // ---- game tiles: base, cell markers, raised chains and loops, gems ----
    static void AddGameTileBase(GameObject& parent, const TileVariant& variant);
    static void AddGameTileNodes(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix);
    static void AddGameTileBumps(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix);
    static void AddGameTileGems(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix);

private:
    friend class GameTileBuilderTestAccess;
    using Cells = std::vector<glm::ivec2>;

    // A chain assembled cell by cell from top, wall and connection pieces,
    // placed relative to its first cell.
    static std::shared_ptr<Mesh> GetGameTileBumpMesh(const TileVariant& variant, const Cells& indices,
                                                     float nodeOffsetX, float nodeOffsetY,
                                                     const glm::vec3& scale, glm::ivec2 minIdx);
    // The moulded shape of a closed loop; the diagonal-left loop when no flag is set.
    static std::shared_ptr<Mesh> GetGameTileLoopMesh(const TileVariant& variant, const glm::vec3& scale,
                                                     bool is2x2Loop, bool is2x3Loop, bool is3x2Loop,
                                                     bool isDiagonalRightLoop);
    static void AddGameTileBumpTop(const TileVariant& variant, MeshBuilder& builder, const glm::vec3& offset,
                                   const glm::vec3& scale);
    static void AddGameTileBumpWall(const TileVariant& variant, MeshBuilder& builder, const glm::vec3& offset,
                                    float angle, const glm::vec3& scale);
    static void AddGameTileBumpConnection(const TileVariant& variant, MeshBuilder& builder,
                                          const glm::vec3& offset, float angle, const glm::vec3& scale);
    static bool Is2X2Loop(const Cells& cells, glm::ivec2 first);
    static bool Is3X2Loop(const Cells& cells, glm::ivec2 first);
    static bool Is2X3Loop(const Cells& cells, glm::ivec2 first);
    static bool IsDiagonalRightLoop(const Cells& cells, glm::ivec2 first);
    static bool IsDiagonalLeftLoop(const Cells& cells, glm::ivec2 first);
    static bool HasNorthConnection(const Cells& cells, glm::ivec2 cell);
    static bool HasSouthConnection(const Cells& cells, glm::ivec2 cell);
    static bool HasEastConnection(const Cells& cells, glm::ivec2 cell);
    static bool HasWestConnection(const Cells& cells, glm::ivec2 cell);
    // ---- end of game tiles ----

private:
    friend class TileBuilderTestAccess;

    // Player tile touch areas (see AddPlayerTileColliders).
    static void AddPlayerTileHotspot(const std::string& name, GameObject& parent, HotspotType type,
                                     const glm::vec3& position, const glm::vec3& colliderCenter,
                                     const glm::vec3& colliderSize, PlayerTile& tile,
                                     const TileVariant& variant);
    // The centre gets a panel over the whole tile; corners and edges a turn or mirror mark. Presses
    // blink them all; only the centre's blinks while the tile is matched.
    static void AddPlayerTileHotspotVisualizer(GameObject& go, const TileVariant& variant,
                                               const glm::vec3& size, HotspotType type);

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
    static Ref<GameObject> AddMeshObject(const std::string& name, GameObject& parent,
                                         std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                                         std::optional<glm::vec3> localPosition = std::nullopt,
                                         std::optional<glm::quat> localRotation = std::nullopt,
                                         ShadowCastingMode shadows = ShadowCastingMode::On);
};

}  // namespace tessarin
