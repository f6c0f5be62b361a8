/*
 * Builds a display of five tile pairs: a fixed pattern becomes a Matrix, from which Builder
 * assembles a game tile in the back row and a player tile in front of it. Source meshes are cloned
 * before they are placed, and materials that receive a texture or colour are cloned too, so the
 * variants' assets stay unchanged. GameTile leaves its top material in baseTop, and
 * BakeContactShading must follow it, because it renders the finished chains into a texture for
 * that material. Build then adds the table, light, camera and background, while LoadAssets loads
 * the same variants and compiles their shaders ahead of use.
 */
#include "game/rendering/ShowcaseScene.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/GemDefinition.h"
#include "game/rendering/MeshBuilder.h"
#include "game/rendering/MeshExtensions.h"
#include "game/rendering/TileBuilder.h"
#include "game/rendering/TileVariant.h"

namespace tessarin {
namespace {

glm::quat About(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }
// The quaternion's constructor takes w first, so this is the identity.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// One pattern per variant, rows from the near edge (row 0) to the far one.
struct Showpiece {
    // Cells per side; cells must hold size * size values, where 0 is an empty cell and equal
    // non-zero values form one chain.
    int size;
    std::vector<int> cells;  // row by row
    bool matched;            // shows the lock frame
    bool flipAreas, turnAreas;
};

// The patterns are chosen to reach different branches: the second has a 2 by 3 block and two
// single cells, the fourth a diagonal chain beside an L-shaped one, and the fifth a 3 by 3 block
// that is too big for a ready-made loop.
const std::vector<Showpiece>& Showpieces() {
    static const std::vector<Showpiece> pieces = {
        {2, {1, 1, 1, 1}, false, false, false},
        {3, {1, 1, 1, 1, 1, 1, 2, 0, 3}, true, true, false},
        {4, {1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 3, 2, 2}, false, false, true},
        {5, {1, 1, 0, 0, 3, 1, 1, 1, 0, 3, 0, 1, 1, 0, 3, 2, 0, 0, 4, 4, 2, 2, 2, 0, 4}, true, true, true},
        {5, {1, 1, 1, 0, 0, 1, 1, 1, 0, 3, 1, 1, 1, 2, 2, 0, 0, 2, 2, 2, 0, 0, 2, 2, 0}, false, true, true},
    };
    return pieces;
}

Matrix MakeMatrix(const Showpiece& piece) {
    Matrix matrix(piece.size, piece.size);
    // The index runs along x first: in a 3 by 3 pattern, i = 7 gives x = 1, y = 2, the middle of
    // the far row.
    for (int i = 0; i < piece.size * piece.size; ++i) matrix(i % piece.size, i / piece.size) = piece.cells[static_cast<std::size_t>(i)];
    return matrix;
}

// The size of one cell when the tile is one unit wide: 4 cells give 0.25. A count of zero gives 1
// instead of dividing by zero.
float Inverse(int count) { return count == 0 ? 1.0f : 1.0f / static_cast<float>(count); }

Ref<GameObject> Group(const char* name) { return GameObject::Create(name); }

// The position is set after the parent, so that it is measured from the parent and not from the
// world.
void Attach(GameObject& child, GameObject& parent, const glm::vec3& localPosition = glm::vec3(0.0f)) {
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    child.GetTransform().SetLocalPosition(localPosition);
}

// Maps every vertex to -1..1 in its mesh's bounding box, in the tangent
// channel: what the chain shader's colour gradient reads.
void WriteBoxTangents(Mesh& mesh) {
    const Bounds box = mesh.GetBounds();
    std::vector<glm::vec4> tangents;
    // Keeps a flat mesh from dividing by zero; along its flat axis all vertices then get -1.
    const glm::vec3 size = glm::max(box.Size(), glm::vec3(1e-6f));
    // A vertex at the box's minimum gives (0 - 0.5) * 2 = -1, one in the middle 0 and one at the
    // maximum 1.
    for (const auto& v : mesh.Vertices()) tangents.emplace_back(((v - box.Min()) / size - 0.5f) * 2.0f, 0.0f);
    mesh.SetTangents(std::move(tangents));
}

}  // namespace

// Assembles the tiles with the builders' placements (it may use their private constants).
class ShowcaseScene::Builder {
public:
    Builder(const TileVariant& variant, const Matrix& matrix) : v(variant), m(matrix) {}

    // Base, Nodes, Bumps and Gems each build a group and hang it under Graphics, so the 0.075 lift
    // moves them together. The returned tile is complete apart from its contact shading, which
    // needs the chains to exist first.
    Ref<GameObject> GameTile(const glm::vec3& position, bool matched, int bumpLayer) {
        auto tile = GameObject::Create("Game Tile");
        tile->GetTransform().SetPosition(position);
        auto graphics = Group("Graphics");
        Attach(*graphics, *tile, {0, 0.075f, 0});
        Base(*graphics, matched);
        Nodes(*graphics);
        Bumps(*graphics, bumpLayer);
        Gems(*graphics);
        return tile;
    }

    Ref<GameObject> PlayerTile(const glm::vec3& position, bool flipAreas, bool turnAreas) {
        auto tile = GameObject::Create("Player Tile");
        tile->GetTransform().SetPosition(position);
        auto graphics = Group("Graphics");
        Attach(*graphics, *tile, {0, 0.042f, 0});
        Frame(*graphics);
        Covers(*graphics);
        // Halves the height of the frame and the covers together. Physics is a sibling of
        // Graphics, so the hot spots keep their own height.
        graphics->GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
        auto physics = Group("Physics");
        Attach(*physics, *tile, {0, 0.042f, 0});
        Areas(*physics, flipAreas, turnAreas);
        return tile;
    }

    // Null until Base has run, and replaced if the same builder makes another game tile.
    std::shared_ptr<Material> baseTop;  // the tile's top material copy, for the contact shading

private:
    // Both are references, so the variant and the matrix must outlive the builder; Build keeps
    // them alive for the whole loop pass.
    const TileVariant& v;
    const Matrix& m;

    // The source belongs to the variant and Translate changes its argument, so the work is done on
    // a clone. Placing the source directly would shift it again for each tile that uses it.
    static std::shared_ptr<Mesh> Placed(const std::shared_ptr<Mesh>& source, const glm::vec3& t, const glm::quat& r,
                                        const glm::vec3& s) {
        auto mesh = source->Clone();
        MeshExtensions::Translate(*mesh, t, r, s);
        return mesh;
    }

    void Base(GameObject& parent, bool matched) {
        auto group = Group("Game Tile Base");
        // Two turns about the same axis add up: 180 + 90 = 270 degrees, the same as -90, so a
        // surface that faced +z ends facing up.
        const auto top = Placed(v.GameTileBaseTopGeometry(), TileBuilder::GameTileBaseOffset, About(kX, 180) * About(kX, 90),
                                TileBuilder::TileScale);
        const auto wall = Placed(v.GameTileBaseWallGeometry(), TileBuilder::GameTileBaseOffset, About(kX, 90), TileBuilder::TileScale);
        const auto frame = Placed(v.GameTileBaseLockFrameGeometry(), TileBuilder::GameTileBaseOffset, kNoRotation, TileBuilder::TileScale);
        // Cloned because this copy receives the tile's own "_FakeAOTex" later; on the shared
        // material one tile's shading would show on others.
        baseTop = v.GameTileBaseTopMaterial()->Clone();
        baseTop->SetMainTexture(v.TileTexture());
        TileBuilder::AddMeshObject("Top", *group, top, baseTop);
        TileBuilder::AddMeshObject("Wall", *group, wall, v.GameTileBaseWallMaterial()->Clone());
        auto lock = TileBuilder::AddMeshObject("Lock Frame", *group, frame, v.GameTileBaseLockFrameMaterial()->Clone());
        // The frame is built either way and merely hidden when the piece is unmatched.
        lock->GetComponent<MeshRenderer>()->SetEnabled(matched);
        Attach(*group, parent);
    }

    void Nodes(GameObject& parent) {
        auto group = Group("Game Tile Nodes");
        // One placed mesh serves all the nodes, since they differ only in their object's position.
        const auto mesh = Placed(v.GameTileNodeGeometry(), TileBuilder::GameTileNodeOffset, kNoRotation, TileBuilder::GameTileNodeSize(m));
        const float w = Inverse(m.Width()), h = Inverse(m.Height());
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x)
                TileBuilder::AddMeshObject("Node " + std::to_string(x) + ", " + std::to_string(y), *group, mesh,
                                           v.GameTileNodeMaterial(), glm::vec3(0.5f * w - 0.5f + x * w, 0, 0.5f * h - 0.5f + y * h),
                                           std::nullopt, ShadowCastingMode::Off);
        Attach(*group, parent);
    }

    bool In(const std::vector<glm::ivec2>& cells, int x, int y) const {
        return std::find(cells.begin(), cells.end(), glm::ivec2(x, y)) != cells.end();
    }
    // A neighbour joins unless both cells' sides are full too (the inside of a solid block).
    bool Connected(const std::vector<glm::ivec2>& cells, glm::ivec2 c, glm::ivec2 dir) const {
        // Swapping the components of a unit step gives a perpendicular one: (0, 1) becomes (1, 0).
        // Its sign does not matter, because both sides are tested.
        const glm::ivec2 side(dir.y, dir.x);
        if (!In(cells, c.x + dir.x, c.y + dir.y)) return false;
        // In a 3 by 3 block the step from (1, 0) to (1, 1) has (0, 0), (2, 0), (0, 1) and (2, 1)
        // all filled, so it does not join, while the step from (0, 0) to (0, 1) does. Asking from
        // the other cell tests the same four cells, so both ends agree.
        return !(In(cells, c.x - side.x, c.y - side.y) && In(cells, c.x + side.x, c.y + side.y) &&
                 In(cells, c.x + dir.x - side.x, c.y + dir.y - side.y) && In(cells, c.x + dir.x + side.x, c.y + dir.y + side.y));
    }
    // Tells whether the cells are exactly the first one plus the offsets. The count must be the
    // number of offsets plus one; together with the membership tests it rules out extra cells.
    bool Has(const std::vector<glm::ivec2>& cells, glm::ivec2 first, std::initializer_list<glm::ivec2> offsets, std::size_t count) const {
        if (cells.size() != count) return false;
        for (const auto& o : offsets)
            if (!In(cells, first.x + o.x, first.y + o.y)) return false;
        return true;
    }

    // Adds one edge piece, turned about the centre of its unit cell. The piece moves by -0.5 so
    // that the centre is the pivot, turns, moves back, and is then scaled and placed. At 90
    // degrees the point (0.5, 0, 1) on the far edge becomes (1, 0, 0.5) on the right edge. Scaling
    // last keeps the scale along the grid's axes, whatever the angle.
    void Side(MeshBuilder& builder, const std::shared_ptr<Mesh>& source, const glm::vec3& offset, float angle,
              const glm::vec3& scale) const {
        auto piece = source->Clone();
        MeshExtensions::Translate(*piece, {-0.5f, 0, -0.5f}, kNoRotation, glm::vec3(1));
        MeshExtensions::Translate(*piece, glm::vec3(0), About(kY, angle), glm::vec3(1));
        MeshExtensions::Translate(*piece, {0.5f, 0, 0.5f}, kNoRotation, glm::vec3(1));
        MeshExtensions::Translate(*piece, offset, kNoRotation, scale);
        builder.AddMesh(*piece);
    }

    // Assembles a chain cell by cell: a top, and on each of the four sides either a wall or a
    // connection, never both. Offsets are measured from the first cell, because Bumps places the
    // finished object at that cell.
    std::shared_ptr<Mesh> Chain(const std::vector<glm::ivec2>& cells, glm::ivec2 first, const glm::vec3& scale) const {
        MeshBuilder builder;
        const float w = Inverse(m.Width()), h = Inverse(m.Height());
        for (const auto& c : cells) {
            const glm::vec3 offset((c.x - first.x) * w, 0, (c.y - first.y) * h);
            builder.AddMesh(*Placed(v.GameTileBumpTopGeometry(), offset, kNoRotation, scale));
            const bool north = Connected(cells, c, {0, 1}), south = Connected(cells, c, {0, -1});
            const bool east = Connected(cells, c, {1, 0}), west = Connected(cells, c, {-1, 0});
            if (!south) Side(builder, v.GameTileBumpWallGeometry(), offset, 180, scale);
            if (!north) Side(builder, v.GameTileBumpWallGeometry(), offset, 0, scale);
            if (!east) Side(builder, v.GameTileBumpWallGeometry(), offset, 90, scale);
            if (!west) Side(builder, v.GameTileBumpWallGeometry(), offset, -90, scale);
            if (north) Side(builder, v.GameTileBumpConnectionGeometry(), offset, 0, scale);
            if (south) Side(builder, v.GameTileBumpConnectionGeometry(), offset, 180, scale);
            if (west) Side(builder, v.GameTileBumpConnectionGeometry(), offset, -90, scale);
            if (east) Side(builder, v.GameTileBumpConnectionGeometry(), offset, 90, scale);
        }
        return builder.ToMesh();
    }

    // Picks a ready-made mesh when the chain is exactly a 2 by 2 block, a 2 by 3 block either way
    // round, or two 2 by 2 blocks sharing a corner cell. The offsets count from the leftmost cell
    // of the lowest row, so the first cell must be that one; the left diagonal therefore has
    // offsets of -1. Returns null and clears isLoop for other shapes.
    std::shared_ptr<Mesh> Loop(const std::vector<glm::ivec2>& cells, glm::ivec2 f, const glm::vec3& scale, bool& isLoop) const {
        // The factors leave a twelfth of a cell free at both ends: (2 - 1/6) / 2 = 0.9167 for two
        // cells and (3 - 1/6) / 3 = 0.9444 for three. This matches the w / 12 and h / 12 shifts in
        // Bumps, so a changed margin must change in both places.
        const float f2 = 0.9166667f, f3 = 0.9444444f;
        isLoop = true;
        if (Has(cells, f, {{0, 1}, {1, 0}, {1, 1}}, 4))
            return Placed(v.GameTileGemSmallBumpGeometry(), glm::vec3(0), kNoRotation, {scale.x * f2, scale.y, scale.z * f2});
        if (Has(cells, f, {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}, 6))
            return Placed(v.GameTileGemLargeHorizontalBumpGeometry(), glm::vec3(0), kNoRotation, {scale.x * f3, scale.y, scale.z * f2});
        if (Has(cells, f, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}, 6))
            return Placed(v.GameTileGemLargeVerticalBumpGeometry(), glm::vec3(0), kNoRotation, {scale.x * f2, scale.y, scale.z * f3});
        if (Has(cells, f, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}, 7))
            return Placed(v.GameTileGemDiagonalRightBumpGeometry(), glm::vec3(0), kNoRotation, {scale.x * f3, scale.y, scale.z * f3});
        if (Has(cells, f, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {-1, 1}, {-1, 2}}, 7))
            return Placed(v.GameTileGemDiagonalLeftBumpGeometry(), glm::vec3(0), kNoRotation, {scale.x * f3, scale.y, scale.z * f3});
        isLoop = false;
        return nullptr;
    }

    // Chosen by width alone; a width other than 3, 4 or 5 falls back to the 2 by 2 material.
    std::shared_ptr<Material> ChainMaterial() const {
        switch (m.Width()) {
            case 3: return v.GameTileBumpMaterial3x3();
            case 4: return v.GameTileBumpMaterial4x4();
            case 5: return v.GameTileBumpMaterial5x5();
            default: return v.GameTileBumpMaterial2x2();
        }
    }

    void Bumps(GameObject& parent, int bumpLayer) {
        const auto values = m.Distinct();
        // With no chain there is no group at all; this also holds when the list of values is
        // empty.
        if (std::all_of(values.begin(), values.end(), [](int value) { return value == 0; })) return;
        auto group = Group("Game Tile Bumps");
        const float w = Inverse(m.Width()), h = Inverse(m.Height());
        const glm::vec3 nodeSize = TileBuilder::GameTileNodeSize(m);
        const glm::vec3 chainScale = TileBuilder::GameTileBumpScale * nodeSize;
        const glm::vec3 loopScale = TileBuilder::GameTileBumpScale * TileBuilder::GameTileCellSize(m);
        for (int value : values) {
            if (value == 0) continue;
            const auto cells = m.IndicesOf(value);
            const glm::ivec2 first = cells.front();
            bool isLoop = false;
            std::shared_ptr<Mesh> mesh;
            // Loop knows shapes of 4, 6 and 7 cells only. Matching the count is not enough: the
            // L-shaped chain of value 2 in the fourth pattern has 4 cells, fails the shape test
            // and is built by Chain below, so the mesh is set in either case.
            if (cells.size() == 4 || cells.size() == 6 || cells.size() == 7) mesh = Loop(cells, first, loopScale, isLoop);
            if (!isLoop) mesh = Chain(cells, first, chainScale);
            // Must come after the mesh is finished, since both ways of building it recalculate
            // tangents and would overwrite these.
            WriteBoxTangents(*mesh);
            auto bump = TileBuilder::AddMeshObject("Bump " + std::to_string(value), *group, mesh, ChainMaterial(),
                                                   glm::vec3(first.x * w + w / 12.0f, 0, first.y * h + h / 12.0f));
            bump->SetTag("Bumb");
            // The contact shading camera draws this layer alone, so a chain left on another layer
            // would cast no contact shade.
            bump->SetLayer(bumpLayer);
        }
        // Chain positions count from the tile's corner, 0 to 1, so the group moves back by half a
        // tile to centre them; nodes and gems subtract the half in their own positions.
        Attach(*group, parent, {-0.5f, 0, -0.5f});
    }

    // Puts gems on the filled squares of the chains. A corner is the lower-left cell of a full 2
    // by 2 square of one value, and neighbouring corners share one long gem. Corners of all the
    // values can share one list, because squares that are direct neighbours overlap in two cells
    // and so have the same value.
    void Gems(GameObject& parent) {
        const auto values = m.Distinct();
        if (std::all_of(values.begin(), values.end(), [](int value) { return value == 0; })) return;
        auto group = Group("Game Tile Gems");
        std::vector<glm::ivec2> corners;
        for (int value : values) {
            if (value == 0) continue;
            const auto cells = m.IndicesOf(value);
            for (const auto& c : cells)
                if (In(cells, c.x + 1, c.y) && In(cells, c.x, c.y + 1) && In(cells, c.x + 1, c.y + 1)) corners.push_back(c);
        }
        const auto corner = [&](int x, int y) { return In(corners, x, y); };
        const float w = Inverse(m.Width()), h = Inverse(m.Height());
        const glm::vec3 scale(0.9166667f * w, 0.25f, 0.9166667f * h);
        for (const auto& c : corners) {
            // A corner with another below it or to its left is left to that neighbour's gem. A 3
            // by 3 block has four corners, but only (0, 0) passes, so it gets one gem.
            if (corner(c.x, c.y - 1) || corner(c.x - 1, c.y)) continue;
            std::shared_ptr<Mesh> source;
            glm::vec2 centre;
            if (corner(c.x, c.y + 1)) {
                source = v.GameTileGemLargeHorizontalGeometry();
                // In cell units: corners (0, 0) and (0, 1) span two columns and three rows,
                // centred on (1, 1.5). With 5 cells a side this becomes (-0.3, -0.2) on the tile.
                centre = {c.x + 1.0f, c.y + 1.5f};
            } else if (corner(c.x + 1, c.y)) {
                source = v.GameTileGemLargeVerticalGeometry();
                centre = {c.x + 1.5f, c.y + 1.0f};
            } else {
                source = v.GameTileGemSmallGeometry();
                centre = {c.x + 1.0f, c.y + 1.0f};
            }
            // The quarter turn swaps the source's x and z, which is why the horizontal mesh serves
            // squares stacked along y. The scale is applied before the turn.
            const auto mesh = Placed(source, glm::vec3(0), About(kY, -90), scale);
            const auto& definitions = v.GemDefinitions();
            // At least one definition is needed, since at() throws on an empty list.
            const auto& definition = definitions.at(static_cast<std::size_t>(Random::Range(0, static_cast<int>(definitions.size()))));
            // Each gem shows its own picture, so it cannot share the variant's material.
            auto material = v.GameTileGemMaterial()->Clone();
            material->SetMainTexture(definition->Texture());
            auto gem = TileBuilder::AddMeshObject("Gem " + std::to_string(c.x) + ", " + std::to_string(c.y), *group, mesh, material,
                                                  glm::vec3(centre.x * w - 0.5f, 0, centre.y * h - 0.5f));
            auto glitter = Instantiate(*v.GameTileGemGlitter(), &gem->GetTransform());
            auto sparkles = glitter->GetComponent<ParticleSystem>();
            // The shape and the rate have to be set before Simulate, which runs the system forward
            // with them.
            sparkles->Shape.MeshRenderer = gem->GetComponent<MeshRenderer>();
            sparkles->Emission.RateOverTime = 2.5f;
            sparkles->Simulate(2.0f);  // already sparkling in the first picture
        }
        Attach(*group, parent);
    }

    void Frame(GameObject& parent) {
        auto group = Group("Frame");
        const auto top = Placed(v.PlayerTileFrameTopGeometry(), {0, -0.068749994f, 0}, About(kX, -90), TileBuilder::TileScale);
        // The bottom reuses the top's geometry, turned -90 degrees about X first and then over
        // about Z; both share one material.
        const auto bottom = Placed(v.PlayerTileFrameTopGeometry(), {0, 0.06875001f, 0}, About(kZ, 180) * About(kX, -90),
                                   TileBuilder::TileScale);
        const auto wall = Placed(v.PlayerTileFrameWallGeometry(), {0, 3.7252903e-9f, 0}, About(kX, -90),
                                 TileBuilder::TileScale * glm::vec3(1, 1, 0.375f));
        auto topMaterial = v.PlayerTileTopMaterial()->Clone();
        topMaterial->SetMainTexture(v.TileTexture());
        TileBuilder::AddMeshObject("Top", *group, top, topMaterial);
        TileBuilder::AddMeshObject("Bottom", *group, bottom, topMaterial);
        TileBuilder::AddMeshObject("Wall", *group, wall, v.PlayerTileWallMaterial()->Clone());
        Attach(*group, parent);
    }

    // Covers the cells where the pattern is 0, the ones without a chain. The pieces are merged
    // into one mesh of tops and one of walls, so the number of objects does not grow with the
    // cells. A pattern without zeros, like the first, still makes both objects, with empty meshes.
    void Covers(GameObject& parent) {
        auto group = Group("Player Tile Nodes");
        MeshBuilder tops, walls;
        const float w = Inverse(m.Width()), h = Inverse(m.Height());
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x) {
                if (m(x, y) != 0) continue;
                const glm::vec3 at(0.5f * w - 0.5f + x * w, 0, 0.5f * h - 0.5f + y * h);
                const glm::vec3 size(w, 0.412f, h);
                tops.AddMesh(*Placed(v.PlayerTileNodeTopGeometry(), at, kNoRotation, size));
                walls.AddMesh(*Placed(v.PlayerTileNodeWallGeometry(), at, kNoRotation, size));
            }
        auto topMaterial = v.PlayerTileTopMaterial()->Clone();
        topMaterial->SetMainTexture(v.TileTexture());
        TileBuilder::AddMeshObject("Node Top", *group, tops.ToMesh(), topMaterial);
        TileBuilder::AddMeshObject("Node Wall", *group, walls.ToMesh(), v.PlayerTileWallMaterial()->Clone());
        Attach(*group, parent);
    }

    // Shows one hot spot as a mesh lying 0.045 above its position. The size is baked into the mesh
    // and the object keeps unit scale; the material is cloned because its colour is set here.
    void Area(GameObject& parent, const char* name, const glm::vec3& position, const glm::vec3& size) {
        auto area = GameObject::Create(name);
        auto mesh = Placed(v.PlayerTileHotspotMesh(), {0, 0.045f, 0}, kNoRotation, size);
        area->AddComponent<MeshFilter>()->SetMesh(mesh);
        auto material = v.PlayerTileHotspotMaterial()->Clone();
        // At rest: the colour a blink ends on.
        material->SetColor(v.PlayerTileHotspotGradient().Evaluate(1.0f));
        area->AddComponent<MeshRenderer>()->SetMaterial(material);
        Attach(*area, parent, position);
    }

    void Areas(GameObject& parent, bool flip, bool turn) {
        auto group = Group("Colliders");
        // The centre shrinks to make room for a ring. On a unit-wide mesh it reaches 1.1 * 0.55 /
        // 2 = 0.3025 from the middle, and the outer areas run from about 0.303 to 0.606. Without
        // flips or turns the centre alone reaches 0.605, so the total extent stays nearly the
        // same.
        const float e = 0.45454544f, a = (flip || turn) ? 0.55f : 1.1f;
        const float s = 1.1f;
        Area(*group, "Center Drag", glm::vec3(0), {s * a, 0.1f, s * a});
        if (flip) {
            Area(*group, "Flip Bottom", {0, 0, -e}, {s * 0.55f, 0.1f, s * 0.275f});
            Area(*group, "Flip Top", {0, 0, e}, {s * 0.55f, 0.1f, s * 0.275f});
            Area(*group, "Flip Left", {-e, 0, 0}, {s * 0.275f, 0.1f, s * 0.55f});
            Area(*group, "Flip Right", {e, 0, 0}, {s * 0.275f, 0.1f, s * 0.55f});
        }
        if (turn) {
            Area(*group, "Rotate Top Left", {-e, 0, e}, {s * 0.275f, 0.1f, s * 0.275f});
            Area(*group, "Rotate Bottom Left", {-e, 0, -e}, {s * 0.275f, 0.1f, s * 0.275f});
            Area(*group, "Rotate Top Right", {e, 0, e}, {s * 0.275f, 0.1f, s * 0.275f});
            Area(*group, "Rotate Bottom Right", {e, 0, -e}, {s * 0.275f, 0.1f, s * 0.275f});
        }
        Attach(*group, parent);
    }
};

namespace {

// The chains seen from straight above into a texture the base top blurs into
// contact shading: one render, then the camera stays off.
void BakeContactShading(GameObject& tile, const std::shared_ptr<Material>& baseTop, int bumpLayer) {
    auto object = GameObject::Create("Contact Shading Camera");
    auto camera = object->AddComponent<Camera>();
    camera->Orthographic = true;
    // Half the height of the view: with a square target the picture covers 1.1 by 1.1 units,
    // slightly more than the tile and less than the 1.42 between tile centres.
    camera->OrthographicSize = 0.55f;
    camera->NearClipPlane = 0.1f;
    camera->FarClipPlane = 4.0f;
    // A bit mask with one bit per layer, so the layer number must lie between 0 and 31.
    camera->CullingMask = 1u << bumpLayer;
    camera->BackgroundColor = Color(0.0f);
    camera->TargetTexture = std::make_shared<RenderTexture>(512, 512, 24);
    camera->TargetTexture->Name = "Contact Shading";
    object->GetTransform().SetParent(&tile.GetTransform(), false);
    // Two units above the tile and turned to look straight down, the clip planes take in
    // everything from 1.9 above the tile's origin to 2 below it.
    object->GetTransform().SetLocalPosition({0, 2.0f, 0});
    object->GetTransform().SetLocalRotation(About(kX, 90));
    camera->Render();
    // The picture is already taken; left enabled, the camera could be drawn again with the scene's
    // others.
    camera->SetEnabled(false);
    baseTop->SetTexture("_FakeAOTex", camera->TargetTexture);
}

// A flat rectangle around the origin: half.x and half.z are read, half.y is not. The corners are
// ordered so that the triangles' computed normals point up.
std::shared_ptr<Mesh> Slab(const glm::vec3& half) {
    auto mesh = std::make_shared<Mesh>("Table");
    mesh->SetVertices({{-half.x, 0, -half.z}, {-half.x, 0, half.z}, {half.x, 0, half.z}, {half.x, 0, -half.z}});
    mesh->SetUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

std::vector<std::shared_ptr<const TileVariant>> Variants() {
    std::vector<std::shared_ptr<const TileVariant>> variants;
    for (const auto& path : ShowcaseScene::VariantPaths()) variants.push_back(Assets::Load<TileVariant>(path));
    return variants;
}

}  // namespace

// The order matters: it sets each variant's place from left to right and the pattern it is paired
// with in Build.
const std::vector<std::string>& ShowcaseScene::VariantPaths() {
    static const std::vector<std::string> paths = {"Tessarin/TileVariants/Coral", "Tessarin/TileVariants/Lagoon",
                                                   "Tessarin/TileVariants/Meadow", "Tessarin/TileVariants/Violet",
                                                   "Tessarin/TileVariants/Amber"};
    return paths;
}

void ShowcaseScene::LoadAssets() {
    // Variants may share shaders; the set makes each one compile once.
    std::set<Shader*> shaders;
    for (const auto& variant : Variants()) {
        // Every piece the showcase draws, so that a missing one fails here, by name.
        for (const auto& material :
             {variant->GameTileBaseTopMaterial(), variant->GameTileBaseWallMaterial(), variant->GameTileBaseLockFrameMaterial(),
              variant->GameTileNodeMaterial(), variant->GameTileBumpMaterial2x2(), variant->GameTileBumpMaterial3x3(),
              variant->GameTileBumpMaterial4x4(), variant->GameTileBumpMaterial5x5(), variant->GameTileGemMaterial(),
              variant->PlayerTileTopMaterial(), variant->PlayerTileWallMaterial(), variant->PlayerTileHotspotMaterial()})
            shaders.insert(material->GetShader().get());
        // A glitter template without a particle system at its root is passed over.
        if (auto sparkles = variant->GameTileGemGlitter()->Root().GetComponent<ParticleSystem>())
            shaders.insert(sparkles->DrawMaterial()->GetShader().get());
    }
    // These are not reached through the variants' materials listed above: Build makes the
    // background and table materials itself.
    shaders.insert(Shader::Find("Background").get());
    shaders.insert(Shader::Find("Lit").get());
    shaders.insert(Shader::Find("ShadowCaster").get());
    for (Shader* shader : shaders) shader->Compile();
}

// Registering hands over a callback and builds nothing itself.
void ShowcaseScene::Register() { SceneManager::Register(Name, [] { Build(); }); }

void ShowcaseScene::Build() {
    const int bumpLayer = LayerMask::NameToLayer("GameTileBump");
    const auto variants = Variants();
    const auto& pieces = Showpieces();
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // Wraps around, so more variants than patterns would reuse the patterns from the start.
        const Showpiece& piece = pieces[i % pieces.size()];
        const Matrix matrix = MakeMatrix(piece);
        Builder builder(*variants[i], matrix);
        // Centres five columns on x = 0: the first stands at -2.84, the third at 0 and the last at
        // 2.84. Another number of variants needs another middle than 2.
        const float x = (static_cast<float>(i) - 2.0f) * 1.42f;
        auto gameTile = builder.GameTile({x, 0, 0.72f}, piece.matched, bumpLayer);
        // Must follow GameTile, which creates both the chains to be drawn and the material that
        // receives the picture.
        BakeContactShading(*gameTile, builder.baseTop, bumpLayer);
        builder.PlayerTile({x, 0, -0.78f}, piece.flipAreas, piece.turnAreas);
    }

    auto table = GameObject::Create("Table");
    table->AddComponent<MeshFilter>()->SharedMesh = Slab({5.6f, 0, 3.0f});
    table->GetTransform().SetPosition({0, 0, -0.5f});
    auto tableMaterial = std::make_shared<Material>(Shader::Find("Lit"));
    tableMaterial->SetColor(Color(0.34f, 0.37f, 0.50f, 1.0f));
    tableMaterial->SetFloat("_Glossiness", 8.0f);
    tableMaterial->SetFloat("_Specular", 0.05f);
    auto tableRenderer = table->AddComponent<MeshRenderer>();
    tableRenderer->SetSharedMaterial(tableMaterial);
    tableRenderer->ShadowCasting = ShadowCastingMode::Off;

    auto sun = GameObject::Create("Sun");
    // The pitch of 48 degrees is applied first and the turn about the vertical second, so the
    // light's height stays 48 degrees whatever the heading.
    sun->GetTransform().SetRotation(About(kY, 120) * About(kX, 48));
    auto light = sun->AddComponent<Light>();
    light->LightColor = Color(1.0f, 0.97f, 0.92f, 1.0f);
    light->Intensity = 0.72f;
    light->ShadowStrength = 0.75f;
    RenderSettings::AmbientSky = Color(0.47f, 0.48f, 0.54f, 1.0f);
    RenderSettings::AmbientGround = Color(0.30f, 0.28f, 0.28f, 1.0f);

    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 6.3f, -6.6f});
    // From a height of 6.3 the view axis meets the table 6.3 / tan(43.5°) = 6.64 further on, at
    // about z = 0.04, between the two rows at 0.72 and -0.78. Moving the camera means adjusting
    // this angle too.
    cameraObject->GetTransform().SetRotation(About(kX, 43.5f));
    auto camera = cameraObject->AddComponent<Camera>();
    camera->FieldOfView = 30.0f;
    camera->NearClipPlane = 1.0f;
    camera->FarClipPlane = 40.0f;

    // The background: one full-screen triangle drawn before the opaque objects.
    auto triangle = std::make_shared<Mesh>("Full-Screen Triangle");
    // The long edge runs through (1, 1), so this one triangle covers the whole square from -1 to 1
    // in both directions.
    triangle->SetVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
    triangle->SetTriangles({0, 1, 2});
    triangle->UploadMeshData(true);
    auto background = std::make_shared<Material>(Shader::Find("Background"));
    background->SetColor("_TopColor", Color(0.36f, 0.42f, 0.62f, 1.0f));
    background->SetColor("_BottomColor", Color(0.13f, 0.14f, 0.24f, 1.0f));
    background->SetColor("_GlowColor", Color(0.55f, 0.45f, 0.65f, 0.35f));
    // Without depth writes the backdrop cannot hide what is drawn later, and with the test always
    // passing it needs no particular depth of its own.
    background->ZWrite = false;
    background->ZTest = CompareFunction::Always;
    background->Cull = CullMode::Off;
    auto buffer = std::make_shared<CommandBuffer>("Background");
    // The old colours need not be loaded because the triangle covers the whole target, but the
    // result must be stored for the opaque objects drawn over it.
    buffer->SetRenderTarget(RenderTargetIdentifier::CameraTarget(), RenderBufferLoadAction::DontCare, RenderBufferStoreAction::Store);
    buffer->DrawMesh(triangle, glm::mat4(1.0f), background);
    camera->AddCommandBuffer(CameraEvent::BeforeForwardOpaque, buffer);
}

}  // namespace tessarin
