// Game tile geometry: the base plate, a marker on every cell and the raised
// chains, each chain either a moulded loop shape or assembled cell by cell.
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/MatchVisualizer.h"
#include "game/gameboard/Tile.h"
#include "game/gameplay/ProgressManager.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/ColorShading.h"
#include "game/rendering/FakeAOBlended.h"
#include "game/rendering/MeshBuilder.h"
#include "game/rendering/MeshExtensions.h"
#include "game/rendering/TileBuilder.h"
#include "game/rendering/TileVariant.h"

namespace tessarin {
namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
const glm::vec3 kUnitScale(1.0f);

// Takes degrees because glm::angleAxis expects radians; the axis must have unit length.
glm::quat About(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

float Reciprocal(std::int32_t count) {
    return count == 0 ? 1.0f : 1.0f / static_cast<float>(count);
}

// Bakes a placement into a clone, so the variant's own geometry stays unchanged for the next tile
// built from it.
std::shared_ptr<Mesh> PlacedCopy(const Mesh& source, const glm::vec3& translation, const glm::quat& rotation,
                                 const glm::vec3& scale) {
    auto mesh = source.Clone();
    MeshExtensions::Translate(*mesh, translation, rotation, scale);
    return mesh;
}

// Coordinates outside the matrix, negative ones included, are simply not found, so callers need no
// bounds checks at the tile's edges.
bool Contains(const std::vector<glm::ivec2>& cells, int x, int y) {
    return std::find(cells.begin(), cells.end(), glm::ivec2(x, y)) != cells.end();
}

// The offsets are relative to `at`, which is not itself tested. An empty offset list gives true.
bool ContainsAll(const std::vector<glm::ivec2>& cells, glm::ivec2 at,
                 std::initializer_list<glm::ivec2> offsets) {
    for (const glm::ivec2& offset : offsets)
        if (!Contains(cells, at.x + offset.x, at.y + offset.y)) return false;
    return true;
}

// A side piece modelled on the north edge of the unit square, turned about the
// square's centre to the side it belongs to, then placed like a top piece.
std::shared_ptr<Mesh> SidePiece(const Mesh& source, const glm::vec3& offset, float angle,
                                const glm::vec3& scale) {
    auto mesh = source.Clone();
    // The turn is about the origin, so the square's centre has to be moved there first and back
    // afterwards. At 90 degrees the north edge's midpoint (0.5, 0, 1) goes to (0, 0, 0.5), turns
    // to (0.5, 0, 0) and ends at (1, 0, 0.5), the middle of the east edge.
    MeshExtensions::Translate(*mesh, glm::vec3(-0.5f, 0.0f, -0.5f), kNoRotation, kUnitScale);
    MeshExtensions::Translate(*mesh, glm::vec3(0.0f), About({0, 1, 0}, angle), kUnitScale);
    MeshExtensions::Translate(*mesh, glm::vec3(0.5f, 0.0f, 0.5f), kNoRotation, kUnitScale);
    // Scaling waits until after the turn: x and z scales differ when the matrix is not square, and
    // a piece scaled first would carry its x size over to z on a quarter turn.
    MeshExtensions::Translate(*mesh, offset, kNoRotation, scale);
    return mesh;
}

// Any count other than 3, 4 or 5 falls back to the 2x2 material.
std::shared_ptr<Material> BumpMaterialFor(const TileVariant& variant, int nodeCount) {
    switch (nodeCount) {
        case 3:
            return variant.GameTileBumpMaterial3x3();
        case 4:
            return variant.GameTileBumpMaterial4x4();
        case 5:
            return variant.GameTileBumpMaterial5x5();
        default:
            return variant.GameTileBumpMaterial2x2();
    }
}

}  // namespace

// The parent must already belong to a Tile when this is called, otherwise it throws before the
// group is attached.
void TileBuilder::AddGameTileBase(GameObject& parent, const TileVariant& variant) {
    auto group = GameObject::Create("Game Tile Base");

    // Both turns are about x, so they add up to 270 degrees, which leaves the top facing opposite
    // to the wall piece's 90-degree turn.
    const auto top = PlacedCopy(*variant.GameTileBaseTopGeometry(), GameTileBaseOffset,
                                About({1, 0, 0}, 180.0f) * About({1, 0, 0}, 90.0f), TileScale);
    const auto wall = PlacedCopy(*variant.GameTileBaseWallGeometry(), GameTileBaseOffset,
                                 About({1, 0, 0}, 90.0f), TileScale);
    const auto lockFrame =
        PlacedCopy(*variant.GameTileBaseLockFrameGeometry(), GameTileBaseOffset, kNoRotation, TileScale);

    // The materials are cloned because the texture set here, and the contact shading set up below,
    // belong to this tile and must not reach others that use the same variant.
    auto topMaterial = variant.GameTileBaseTopMaterial()->Clone();
    topMaterial->SetMainTexture(variant.TileTexture());
    auto wallMaterial = variant.GameTileBaseWallMaterial()->Clone();
    auto lockFrameMaterial = variant.GameTileBaseLockFrameMaterial()->Clone();

    AddMeshObject("Top", *group, top, topMaterial, glm::vec3(0.0f), kNoRotation, ShadowCastingMode::On);
    AddMeshObject("Wall", *group, wall, wallMaterial, glm::vec3(0.0f), kNoRotation, ShadowCastingMode::On);
    auto frame = AddMeshObject("Lock Frame", *group, lockFrame, lockFrameMaterial, glm::vec3(0.0f),
                               kNoRotation, ShadowCastingMode::On);
    frame->AddComponent<MatchVisualizer>();

    auto tile = parent.GetComponentInParent<Tile>();
    if (tile == nullptr) throw NullReferenceError("the game tile base is built outside a tile");
    // Passes the same material instance that the "Top" object received, so the setup acts on what
    // is drawn and not on the variant's material.
    FakeAOBlended::SetupFakeAO(*tile, topMaterial);

    // With false the group's local values are kept instead of its world placement, so the finished
    // parts follow the parent's position, rotation and scale.
    group->GetTransform().SetParent(&parent.GetTransform(), false);
    group->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

void TileBuilder::AddGameTileNodes(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix) {
    auto group = GameObject::Create("Game Tile Nodes");
    // One placed copy serves every cell; the node material is shared as authored.
    const auto marker = PlacedCopy(*variant.GameTileNodeGeometry(), GameTileNodeOffset, kNoRotation,
                                   GameTileNodeSize(nodeMatrix));
    const auto& material = variant.GameTileNodeMaterial();
    const int width = nodeMatrix.Width(), height = nodeMatrix.Height();
    const float w = Reciprocal(width), h = Reciprocal(height);
    // Each marker sits at its cell's centre. With 4 columns w is 0.25, so x = 0 lands at -0.375
    // and x = 3 at 0.375. A matrix with a zero count runs no iteration and leaves an empty group.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            AddMeshObject("Node " + std::to_string(x) + ", " + std::to_string(y), *group, marker, material,
                          glm::vec3(0.5f * w - 0.5f + static_cast<float>(x) * w, 0.0f,
                                    0.5f * h - 0.5f + static_cast<float>(y) * h),
                          kNoRotation, ShadowCastingMode::Off);
    group->GetTransform().SetParent(&parent.GetTransform(), false);
    group->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

// Each distinct non-zero value in the matrix names one chain, and each chain becomes one object
// with one mesh. A chain that matches a loop shape takes the moulded mesh; the others are
// assembled from pieces.
void TileBuilder::AddGameTileBumps(GameObject& parent, const TileVariant& variant, const Matrix& nodeMatrix) {
    std::vector<std::int32_t> chains = nodeMatrix.Distinct();
    // The value 0 marks cells without a chain, so it must not be raised as one.
    std::erase(chains, 0);
    if (chains.empty()) return;

    auto group = GameObject::Create("Game Tile Bumps");
    // Moves the origin to the tile's low x, low z corner, so chain positions below can run from 0
    // to 1.
    group->GetTransform().SetLocalPosition({-0.5f, 0.0f, -0.5f});

    const float nodeOffsetX = Reciprocal(nodeMatrix.Width());
    const float nodeOffsetY = Reciprocal(nodeMatrix.Height());
    // Chains use the marker size because they are built from one piece per cell, while loops use
    // the full cell size and are shrunk as a whole in GetGameTileLoopMesh. With 4 columns x is
    // 0.2083 for a chain and 0.25 for a loop; the height is 0.25 for both.
    const glm::vec3 chainScale = GameTileBumpScale * GameTileNodeSize(nodeMatrix);
    const glm::vec3 loopScale = GameTileBumpScale * GameTileCellSize(nodeMatrix);
    // The material follows the node count held by ProgressManager, not the dimensions of the
    // matrix passed in.
    const auto& material = BumpMaterialFor(variant, ProgressManager::NodeCount());

    for (const std::int32_t chain : chains) {
        const Cells cells = nodeMatrix.IndicesOf(chain);
        // The list cannot be empty, since the value came from the same matrix. The loop tests and
        // the placement both take this cell as their reference, and the diagonal-left test matches
        // only if it is the leftmost cell of the chain's lowest row.
        const glm::ivec2 first = cells.front();

        std::shared_ptr<Mesh> mesh;
        // Loops have 4, 6 or 7 cells, so other sizes skip the shape tests.
        if (cells.size() == 4 || cells.size() == 6 || cells.size() == 7) {
            const bool is2x2 = Is2X2Loop(cells, first), is3x2 = Is3X2Loop(cells, first),
                       is2x3 = Is2X3Loop(cells, first);
            const bool isDiagonalRight = IsDiagonalRightLoop(cells, first),
                       isDiagonalLeft = IsDiagonalLeftLoop(cells, first);
            // The diagonal-left result is not passed on: GetGameTileLoopMesh picks that shape when
            // the other four flags are false. Calling it without a match would therefore produce a
            // diagonal-left loop.
            if (is2x2 || is3x2 || is2x3 || isDiagonalRight || isDiagonalLeft)
                mesh = GetGameTileLoopMesh(variant, loopScale, is2x2, is2x3, is3x2, isDiagonalRight);
        }
        // Also reached by chains of 4, 6 or 7 cells that form no loop, such as four cells in a
        // row.
        if (!mesh) mesh = GetGameTileBumpMesh(variant, cells, nodeOffsetX, nodeOffsetY, chainScale, first);

        // The near corner of the first cell's marker: 1/12 of a cell in from the cell's corner.
        const glm::vec3 corner(static_cast<float>(first.x) * nodeOffsetX + nodeOffsetX / 12.0f, 0.0f,
                               static_cast<float>(first.y) * nodeOffsetY + nodeOffsetY / 12.0f);
        // With 4 columns and first.x = 1, the corner's x is 0.25 + 0.0208 = 0.2708, or -0.2292
        // once the group's -0.5 is added. That is the left edge of the marker centred at -0.125
        // with a width of 0.2083.
        auto bump = AddMeshObject("Bump " + std::to_string(chain), *group, mesh, material, corner,
                                  kNoRotation, ShadowCastingMode::On);
        bump->AddComponent<ColorShading>();
        bump->SetTag("Bumb");
    }
    // The group's -0.5 offset must survive attaching, so false is passed and the local position is
    // not reset to zero as in the other builders.
    group->GetTransform().SetParent(&parent.GetTransform(), false);
}

// Positions are relative to minIdx, so that cell starts at the mesh origin and the object's own
// position carries the chain to its place. Each side of a cell gets exactly one piece, a wall or a
// connection. A chain of two adjacent cells yields 2 tops, 6 walls and 2 connections, one
// connection from each cell.
std::shared_ptr<Mesh> TileBuilder::GetGameTileBumpMesh(const TileVariant& variant, const Cells& indices,
                                                       float nodeOffsetX, float nodeOffsetY,
                                                       const glm::vec3& scale, glm::ivec2 minIdx) {
    MeshBuilder builder;
    for (const glm::ivec2 cell : indices) {
        // Steps are whole cells although the pieces are scaled to 5/6 of a cell, so the unit
        // squares of neighbouring cells stay 1/6 of a cell apart.
        const glm::vec3 offset(static_cast<float>(cell.x - minIdx.x) * nodeOffsetX, 0.0f,
                               static_cast<float>(cell.y - minIdx.y) * nodeOffsetY);
        AddGameTileBumpTop(variant, builder, offset, scale);
        const bool north = HasNorthConnection(indices, cell), south = HasSouthConnection(indices, cell);
        const bool east = HasEastConnection(indices, cell), west = HasWestConnection(indices, cell);
        if (!south) AddGameTileBumpWall(variant, builder, offset, 180.0f, scale);
        if (!north) AddGameTileBumpWall(variant, builder, offset, 0.0f, scale);
        if (!east) AddGameTileBumpWall(variant, builder, offset, 90.0f, scale);
        if (!west) AddGameTileBumpWall(variant, builder, offset, -90.0f, scale);
        if (north) AddGameTileBumpConnection(variant, builder, offset, 0.0f, scale);
        if (south) AddGameTileBumpConnection(variant, builder, offset, 180.0f, scale);
        if (west) AddGameTileBumpConnection(variant, builder, offset, -90.0f, scale);
        if (east) AddGameTileBumpConnection(variant, builder, offset, 90.0f, scale);
    }
    return builder.ToMesh();
}

std::shared_ptr<Mesh> TileBuilder::GetGameTileLoopMesh(const TileVariant& variant, const glm::vec3& scale,
                                                       bool is2x2Loop, bool is2x3Loop, bool is3x2Loop,
                                                       bool isDiagonalRightLoop) {
    // Two cells shrink to 11/6 and three to 17/6: from the first marker's near
    // edge to the last marker's far edge.
    constexpr float two = 0.9166667f, three = 0.9444444f;
    const Mesh* source = nullptr;
    // The factors are 11/12 and 17/18, the shrunken length divided by the cell count. Both
    // diagonals keep three on each axis, since they span 3 by 3 cells; the other shapes override
    // their shorter sides.
    float fx = three, fz = three;
    if (is2x2Loop) {
        source = variant.GameTileGemSmallBumpGeometry().get();
        fx = two, fz = two;
    } else if (is3x2Loop) {
        source = variant.GameTileGemLargeHorizontalBumpGeometry().get();
        fz = two;
    } else if (is2x3Loop) {
        source = variant.GameTileGemLargeVerticalBumpGeometry().get();
        fx = two;
    } else if (isDiagonalRightLoop) {
        source = variant.GameTileGemDiagonalRightBumpGeometry().get();
    } else {
        source = variant.GameTileGemDiagonalLeftBumpGeometry().get();
    }
    // Only x and z shrink. The height stays as passed in, which keeps loops at the same height
    // factor as assembled chains.
    return PlacedCopy(*source, glm::vec3(0.0f), kNoRotation, {scale.x * fx, scale.y, scale.z * fz});
}

void TileBuilder::AddGameTileBumpTop(const TileVariant& variant, MeshBuilder& builder,
                                     const glm::vec3& offset, const glm::vec3& scale) {
    builder.AddMesh(*PlacedCopy(*variant.GameTileBumpTopGeometry(), offset, kNoRotation, scale));
}

// The angle selects the side: 0 is north (+z), 90 east (+x), 180 south and -90 west. Connections
// use the same angles.
void TileBuilder::AddGameTileBumpWall(const TileVariant& variant, MeshBuilder& builder,
                                      const glm::vec3& offset, float angle, const glm::vec3& scale) {
    builder.AddMesh(*SidePiece(*variant.GameTileBumpWallGeometry(), offset, angle, scale));
}

void TileBuilder::AddGameTileBumpConnection(const TileVariant& variant, MeshBuilder& builder,
                                            const glm::vec3& offset, float angle, const glm::vec3& scale) {
    builder.AddMesh(*SidePiece(*variant.GameTileBumpConnectionGeometry(), offset, angle, scale));
}

// The size check makes the match exact: `first` and the three offsets account for all four cells,
// so no extra cell can be present. The other loop tests work the same way.
bool TileBuilder::Is2X2Loop(const Cells& cells, glm::ivec2 first) {
    return cells.size() == 4 && ContainsAll(cells, first, {{0, 1}, {1, 0}, {1, 1}});
}

// Three cells along x and two along y, drawn with the horizontal mesh.
bool TileBuilder::Is3X2Loop(const Cells& cells, glm::ivec2 first) {
    return cells.size() == 6 && ContainsAll(cells, first, {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}});
}

// Two cells along x and three along y, drawn with the vertical mesh.
bool TileBuilder::Is2X3Loop(const Cells& cells, glm::ivec2 first) {
    return cells.size() == 6 && ContainsAll(cells, first, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}});
}

// From the lowest row up, the columns relative to `first` are 0-1, 0-2 and 1-2: a 3 by 3 block
// without its low right and high left corners.
bool TileBuilder::IsDiagonalRightLoop(const Cells& cells, glm::ivec2 first) {
    return cells.size() == 7 && ContainsAll(cells, first, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}});
}

// The mirrored shape, with columns 0-1, -1 to 1 and -1 to 0. It reaches one column left of
// `first`: for first = (1, 0) the cells are (1, 0), (2, 0), (0, 1), (1, 1), (2, 1), (0, 2) and (1,
// 2).
bool TileBuilder::IsDiagonalLeftLoop(const Cells& cells, glm::ivec2 first) {
    return cells.size() == 7 && ContainsAll(cells, first, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {-1, 1}, {-1, 2}});
}

// A connection toward a neighbour is dropped when both side cells and both of
// the neighbour's side cells belong to the chain: inside a filled area the
// tops already meet.
bool TileBuilder::HasNorthConnection(const Cells& cells, glm::ivec2 c) {
    return Contains(cells, c.x, c.y + 1) && !ContainsAll(cells, c, {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}});
}

// Tests the same six cells as HasNorthConnection does from the southern neighbour, so both cells
// of a pair agree on whether they connect. Changing one without the other would break that.
bool TileBuilder::HasSouthConnection(const Cells& cells, glm::ivec2 c) {
    return Contains(cells, c.x, c.y - 1) && !ContainsAll(cells, c, {{-1, 0}, {1, 0}, {-1, -1}, {1, -1}});
}

// For east and west the side cells lie above and below, in y. This test pairs with
// HasWestConnection as north does with south.
bool TileBuilder::HasEastConnection(const Cells& cells, glm::ivec2 c) {
    return Contains(cells, c.x + 1, c.y) && !ContainsAll(cells, c, {{0, -1}, {0, 1}, {1, -1}, {1, 1}});
}

bool TileBuilder::HasWestConnection(const Cells& cells, glm::ivec2 c) {
    return Contains(cells, c.x - 1, c.y) && !ContainsAll(cells, c, {{0, -1}, {0, 1}, {-1, -1}, {-1, 1}});
}

}  // namespace tessarin
