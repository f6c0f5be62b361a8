// Game tile models built from chosen patterns with the authored visual sets:
// object trees and placements, chain pieces, loop shapes and gems.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <nlohmann/json.hpp>
#include <set>

#include "GameTileScene.h"
#include "engine/assets/Record.h"
#include "engine/core/Errors.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "game/gameboard/MatchVisualizer.h"
#include "game/rendering/GemDefinition.h"
#include "game/rendering/MeshExtensions.h"
#include "game/rendering/TileBuilder.h"
#include "support/EngineTest.h"

namespace tessarin {

// Passes the neighbour checks of TileBuilder on to the tests. It stands outside the unnamed
// namespace, because a class in there would be local to this file and no header could name it as a
// friend.
class GameTileBuilderTestAccess {
public:
    using Cells = TileBuilder::Cells;
    // North is the next row, y + 1, and east the next column, x + 1. Patterns are written with row
    // 0 on top, so north points down the page in the literals below.
    static bool North(const Cells& c, glm::ivec2 at) { return TileBuilder::HasNorthConnection(c, at); }
    static bool South(const Cells& c, glm::ivec2 at) { return TileBuilder::HasSouthConnection(c, at); }
    static bool East(const Cells& c, glm::ivec2 at) { return TileBuilder::HasEastConnection(c, at); }
    static bool West(const Cells& c, glm::ivec2 at) { return TileBuilder::HasWestConnection(c, at); }
};

namespace {

using Access = GameTileBuilderTestAccess;
// Tight, because positions and vertices are compared with the same float arithmetic worked out by
// hand. Measured outlines of whole meshes use wider limits.
constexpr float kEps = 1e-5f;

// Gives each test a random source with a fixed seed, so gem pictures come out the same from run to
// run.
class GameTileBuilderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        seeded.emplace(81);
        // Holds on to the source made just before, so the source has to exist first and must
        // outlive the scope.
        scope.emplace(*seeded);
    }
    void TearDown() override {
        // Ends the scope before the engine is torn down, the reverse of the order in SetUp.
        scope.reset();
        EngineTest::TearDown();
    }
    // Optional, so that SetUp and TearDown decide when they begin and end. The scope is declared
    // last and is therefore destroyed first, even if TearDown does not run.
    std::optional<RandomSource> seeded;
    std::optional<Random::ScopedSource> scope;
};

// The path may lead through several levels, separated by slashes. A path that leads nowhere gives
// null, which the test for missing gem pictures relies on.
GameObject* Child(GameObject& parent, const std::string& path) {
    Transform* found = parent.GetTransform().Find(path);
    return found ? &found->Owner() : nullptr;
}

// Lists direct children in their order, so a comparison also fails when the right objects come in
// the wrong sequence.
std::vector<std::string> ChildNames(GameObject& object) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < object.GetTransform().ChildCount(); ++i)
        names.push_back(object.GetTransform().GetChild(i).Owner().Name());
    return names;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], kEps) << what << " axis " << axis;
}

// Returns the shared pointer itself, which lets tests tell one shared mesh from an equal copy.
std::shared_ptr<Mesh> MeshOf(GameObject& object) {
    return object.GetComponent<MeshFilter>()->SharedMesh;
}

// The authored mesh scaled: what a loop or gem must be after its placement.
void ExpectScaledCopyOf(const Mesh& actual, const Mesh& source, const glm::quat& rotation,
                        const glm::vec3& scale) {
    // Stops the loop from reading past the shorter mesh. A failed ASSERT leaves this helper but
    // not the test that called it.
    ASSERT_EQ(actual.VertexCount(), source.VertexCount());
    for (std::size_t i = 0; i < source.VertexCount(); ++i)
        ExpectNear(actual.Vertices()[i], rotation * (source.Vertices()[i] * scale),
                   "vertex " + std::to_string(i));
}

TEST_F(GameTileBuilderTest, ObjectTreesAndPlacementsFollowThePattern) {
    GameTileScene scene(3);
    const TileVariant& v = *scene.variants[0];
    // 11/12 and 17/18: what two and three markers with their gaps take up of 2 and 3 whole cells.
    // A loop gets one of them per axis, divided by the number of cells along that side.
    const float s2 = 0.9166667f, s3 = 0.9444444f;
    // A chain starts at the outer corner of its first marker, which lies 1/12 of a cell inside the
    // cell: 1/24 on a 2x2 grid, 1/36 on 3x3 and 1/48 on 4x4. A first cell at (1, 2) of 4x4 adds
    // 0.25 and 0.5. Chains with no moulded shape have a null loop and are put together from
    // pieces.
    const struct Case {
        const char* name;
        Matrix pattern;
        std::vector<std::string> bumps;  // "Bump {v}" in order, empty: no group
        glm::vec3 position;              // of the first bump, in the group
        const Mesh* loop;                // the moulded shape it copies, or none
        glm::vec3 loopScale;
    } cases[] = {
        {"no chains", GameTileScene::Pattern({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}), {}, {}, nullptr, {}},
        {"full 2x2",
         GameTileScene::Pattern({{1, 1}, {1, 1}}),
         {"Bump 1"},
         {1.0f / 24, 0, 1.0f / 24},
         v.GameTileGemSmallBumpGeometry().get(),
         {0.5f * s2, 0.25f, 0.5f * s2}},
        {"3x2 block at (1, 2) of 4x4",
         GameTileScene::Pattern({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 1}, {0, 1, 1, 1}}),
         {"Bump 1"},
         {0.25f + 1.0f / 48, 0, 0.5f + 1.0f / 48},
         v.GameTileGemLargeHorizontalBumpGeometry().get(),
         {0.25f * s3, 0.25f, 0.25f * s2}},
        {"2x3 block",
         GameTileScene::Pattern({{2, 2, 0}, {2, 2, 0}, {2, 2, 0}}),
         {"Bump 2"},
         {1.0f / 36, 0, 1.0f / 36},
         v.GameTileGemLargeVerticalBumpGeometry().get(),
         {s2 / 3, 0.25f, s3 / 3}},
        {"diagonal right",
         GameTileScene::Pattern({{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}),
         {"Bump 1"},
         {1.0f / 36, 0, 1.0f / 36},
         v.GameTileGemDiagonalRightBumpGeometry().get(),
         {s3 / 3, 0.25f, s3 / 3}},
        // First cell (1, 0): the left cell of the lower block, one right of the leftmost column.
        {"diagonal left",
         GameTileScene::Pattern({{0, 3, 3}, {3, 3, 3}, {3, 3, 0}}),
         {"Bump 3"},
         {1.0f / 3 + 1.0f / 36, 0, 1.0f / 36},
         v.GameTileGemDiagonalLeftBumpGeometry().get(),
         {s3 / 3, 0.25f, s3 / 3}},
        {"L chain and single cell",
         GameTileScene::Pattern({{1, 1, 0}, {1, 0, 0}, {1, 0, 2}}),
         {"Bump 1", "Bump 2"},
         {1.0f / 36, 0, 1.0f / 36},
         nullptr,
         {}},
        {"3x3 block",
         GameTileScene::Pattern({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
         {"Bump 1"},
         {1.0f / 36, 0, 1.0f / 36},
         nullptr,
         {}},
        {"two chains side by side",
         GameTileScene::Pattern({{1, 2}, {1, 2}}),
         {"Bump 1", "Bump 2"},
         {1.0f / 24, 0, 1.0f / 24},
         nullptr,
         {}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument runs through 0 to 4 and starts again; none of the expectations below
        // depends on it.
        auto tile = scene.Tile(c.pattern, index++ % 5);
        const int w = c.pattern.Width(), h = c.pattern.Height();

        // Has to be an ASSERT, as the next lines use both children without a null check.
        ASSERT_EQ(ChildNames(tile->Owner()), (std::vector<std::string>{"Graphics", "Physics"}));
        GameObject& graphics = *Child(tile->Owner(), "Graphics");
        // The base wall reaches 0.075 below the markers, so this lift puts its lower edge at the
        // height of the tile's own origin.
        ExpectNear(graphics.GetTransform().LocalPosition(), {0, 0.075f, 0}, "Graphics");
        EXPECT_EQ(Child(tile->Owner(), "Physics")->GetTransform().ChildCount(), 0u);

        std::vector<std::string> groups = {"Game Tile Base", "Game Tile Nodes"};
        // Both groups come with the first chain. The gem group is there even when no block is big
        // enough for a gem, as in the L chain.
        if (!c.bumps.empty()) groups.insert(groups.end(), {"Game Tile Bumps", "Game Tile Gems"});
        EXPECT_EQ(ChildNames(graphics), groups);
        EXPECT_EQ(ChildNames(*Child(graphics, "Game Tile Base")),
                  (std::vector<std::string>{"Top", "Wall", "Lock Frame"}));

        GameObject& nodes = *Child(graphics, "Game Tile Nodes");
        // Empty cells get a marker too, so the count depends on the grid and not on the chains.
        ASSERT_EQ(nodes.GetTransform().ChildCount(), static_cast<std::size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Markers are created row by row: in a 4 wide grid cell (1, 2) is child 1 + 2 * 4
                // = 9.
                GameObject& node = nodes.GetTransform()
                                       .GetChild(static_cast<std::size_t>(x) +
                                                 static_cast<std::size_t>(y) * static_cast<std::size_t>(w))
                                       .Owner();
                EXPECT_EQ(node.Name(), "Node " + std::to_string(x) + ", " + std::to_string(y));
                // Cell centres, with the tile's middle at the origin: (1, 2) of 4x4 lies at x =
                // 1.5 / 4 - 0.5 = -0.125 and z = 2.5 / 4 - 0.5 = 0.125.
                ExpectNear(node.GetTransform().LocalPosition(),
                           {(x + 0.5f) / w - 0.5f, 0, (y + 0.5f) / h - 0.5f}, node.Name());
                EXPECT_EQ(node.GetComponent<MeshRenderer>()->SharedMaterial(), v.GameTileNodeMaterial());
                EXPECT_EQ(MeshOf(node), MeshOf(nodes.GetTransform().GetChild(0).Owner()))
                    << "one shared marker mesh";
            }

        if (c.bumps.empty()) continue;
        GameObject& group = *Child(graphics, "Game Tile Bumps");
        // Moves the origin to the tile's corner, so chain positions count up from there instead of
        // from the centre.
        ExpectNear(group.GetTransform().LocalPosition(), {-0.5f, 0, -0.5f}, "bump group");
        ASSERT_EQ(ChildNames(group), c.bumps);
        GameObject& bump = group.GetTransform().GetChild(0).Owner();
        ExpectNear(bump.GetTransform().LocalPosition(), c.position, bump.Name());
        EXPECT_EQ(bump.Tag(), "Bumb");
        EXPECT_EQ(bump.Layer(), LayerMask::NameToLayer("GameTile"));
        // The same material is expected for 2x2 and 4x4 patterns, so the pattern's size does not
        // choose it. The level's grid size does, see ChainMaterialFollowsTheGridSizeOfTheLevel.
        EXPECT_EQ(bump.GetComponent<MeshRenderer>()->SharedMaterial(), v.GameTileBumpMaterial3x3());
        // The size is worked into the vertices, so scaling the object as well would apply it
        // twice.
        EXPECT_EQ(bump.GetTransform().LocalScale(), glm::vec3(1.0f));
        if (c.loop)
            ExpectScaledCopyOf(*MeshOf(bump), *c.loop, glm::quat(1, 0, 0, 0), c.loopScale);
        else
            EXPECT_GT(MeshOf(bump)->VertexCount(), 0u);
    }
}

TEST_F(GameTileBuilderTest, ChainsAreAssembledFromOnePiecePerSide) {
    // The cells come in row order, the order in which the sides of each case are listed.
    const auto cellsOf = [](const Matrix& m, int chain) { return m.IndicesOf(chain); };
    const struct Case {
        const char* name;
        Matrix pattern;
        int chain;
        // Per cell in row order: connections N, S, E, W (1 = connection, 0 = wall).
        std::vector<std::array<int, 4>> sides;
    } cases[] = {
        // Corner (0, 0) joins two neighbours; the ends (1, 0) and (0, 2) one each.
        {"L chain",
         GameTileScene::Pattern({{1, 1, 0}, {1, 0, 0}, {1, 0, 0}}),
         1,
         {{1, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 0, 0}}},
        {"single cell", GameTileScene::Pattern({{0, 0}, {0, 4}}), 4, {{0, 0, 0, 0}}},
        // Edge-middle cells connect only along the edge; the centre connects to nothing.
        {"3x3 block",
         GameTileScene::Pattern({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
         1,
         {{1, 0, 1, 0},
          {0, 0, 1, 1},
          {1, 0, 0, 1},
          {1, 1, 0, 0},
          {0, 0, 0, 0},
          {1, 1, 0, 0},
          {0, 1, 1, 0},
          {0, 0, 1, 1},
          {0, 1, 0, 1}}},
        // Neighbours of another chain get a wall, never a connection.
        {"side by side", GameTileScene::Pattern({{1, 2}, {1, 2}}), 1, {{1, 0, 0, 0}, {0, 1, 0, 0}}},
    };
    GameTileScene scene(2);
    const TileVariant& v = *scene.variants[0];
    // Pieces are counted through their vertices, as the finished chain is a single mesh with no
    // separate parts to look at.
    const std::size_t top = v.GameTileBumpTopGeometry()->VertexCount(),
                      wall = v.GameTileBumpWallGeometry()->VertexCount(),
                      bridge = v.GameTileBumpConnectionGeometry()->VertexCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = cellsOf(c.pattern, c.chain);
        ASSERT_EQ(cells.size(), c.sides.size());
        std::size_t walls = 0, connections = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Asks the rule itself first. If this passes and the vertex count below fails, the
            // fault lies in the assembly.
            const std::array<int, 4> actual = {Access::North(cells, cells[i]), Access::South(cells, cells[i]),
                                               Access::East(cells, cells[i]), Access::West(cells, cells[i])};
            EXPECT_EQ(actual, c.sides[i]) << "cell (" << cells[i].x << ", " << cells[i].y << ")";
            // Four sides per cell, and a joint is counted from both of its cells. The L chain has
            // 4 * 4 = 16 sides, 6 of them connections and 10 walls.
            for (int side : c.sides[i]) (side ? connections : walls)++;
        }
        auto tile = scene.Tile(c.pattern);
        GameObject& bump = *Child(tile->Owner(), "Graphics/Game Tile Bumps/Bump " + std::to_string(c.chain));
        // The exact sum shows that no vertices are merged or left out. A single cell has one top
        // and four walls, and so does the centre of the 3x3 block, although its neighbours belong
        // to the same chain.
        EXPECT_EQ(MeshOf(bump)->VertexCount(), cells.size() * top + walls * wall + connections * bridge);
    }
}

TEST_F(GameTileBuilderTest, ChainPiecesMeetAcrossTheMarkerGap) {
    // Two cells of one chain on a 2 x 1 grid: the chain covers both markers
    // and the gap between them, and stays inside the markers' outer edges.
    GameTileScene scene(2);
    // The grid has two rows, and the chain takes both cells of the first.
    auto tile = scene.Tile(GameTileScene::Pattern({{1, 1}, {0, 0}}));
    auto mesh = MeshOf(*Child(tile->Owner(), "Graphics/Game Tile Bumps/Bump 1"));
    const Bounds box = mesh->GetBounds();
    // 5/6 of a cell that is half a tile wide, about 0.417. The mesh starts at the first marker's
    // corner, so the second marker begins one cell on, at 0.5, and ends at about 0.917.
    const float markerWidth = 0.8333333f / 2;
    EXPECT_NEAR(box.Min().x, 0.0f, 1e-3f);
    EXPECT_NEAR(box.Max().x, 0.5f + markerWidth, 1e-3f);
    EXPECT_NEAR(box.Min().z, 0.0f, 1e-3f);
    EXPECT_NEAR(box.Max().z, markerWidth, 1e-3f);
    EXPECT_GT(box.Max().y, 0.0f);
}

TEST_F(GameTileBuilderTest, ChainMaterialFollowsTheGridSizeOfTheLevel) {
    GameTileScene scene(2);
    // Has to be the variant that the last argument of Tile selects below, or the materials would
    // come from different sets.
    const TileVariant& v = *scene.variants[1];
    const int sizes[] = {2, 3, 4, 5, 6};
    for (int size : sizes) {
        // Constant over the whole range, so the level number does not matter. It is set before the
        // tile is built, because the size is read during the build.
        scene.record->Nodes = AnimationCurve::Constant(0, 1000, static_cast<float>(size));
        // Indexed by size - 2. There is no material for size 6, and the last entry shows that such
        // a size gets the 2x2 one.
        const std::shared_ptr<Material> expected[] = {
            v.GameTileBumpMaterial2x2(), v.GameTileBumpMaterial3x3(), v.GameTileBumpMaterial4x4(),
            v.GameTileBumpMaterial5x5(), v.GameTileBumpMaterial2x2()};
        // The pattern stays 2x2 throughout, which leaves the level's size as the one thing that
        // can change the material.
        auto tile = scene.Tile(GameTileScene::Pattern({{1, 0}, {0, 0}}), 0, 1);
        EXPECT_EQ(Child(tile->Owner(), "Graphics/Game Tile Bumps/Bump 1")
                      ->GetComponent<MeshRenderer>()
                      ->SharedMaterial(),
                  expected[size - 2])
            << "grid size " << size;
    }
}

TEST_F(GameTileBuilderTest, BaseUsesPrivateCopiesAndTheTileTexture) {
    GameTileScene scene(2);
    const TileVariant& v = *scene.variants[2];
    auto tile = scene.Tile(GameTileScene::Pattern({{0, 0}, {0, 0}}), 0, 2);
    GameObject& base = *Child(tile->Owner(), "Graphics/Game Tile Base");
    auto top = Child(base, "Top")->GetComponent<MeshRenderer>()->SharedMaterial();
    // Pointers are compared: the tile has its own copy, so giving it a texture does not change the
    // variant's material or other tiles that use it.
    EXPECT_NE(top, v.GameTileBaseTopMaterial());
    EXPECT_EQ(top->MainTexture(), v.TileTexture());
    EXPECT_NE(MeshOf(*Child(base, "Wall")), v.GameTileBaseWallGeometry());
    EXPECT_NE(Child(base, "Lock Frame")->GetComponent<MeshRenderer>()->SharedMaterial(),
              v.GameTileBaseLockFrameMaterial());
    EXPECT_TRUE(Child(base, "Lock Frame")->GetComponent<MatchVisualizer>() != nullptr);
    // The plate spans the tile at scale 1.1, its top just below the markers.
    const Bounds plate = MeshOf(*Child(base, "Top"))->GetBounds();
    // The mesh already holds its scale: half of 1.1 is 0.55 to each side.
    EXPECT_NEAR(plate.Min().x, -0.55f, 0.01f);
    EXPECT_NEAR(plate.Max().z, 0.55f, 0.01f);
    EXPECT_LE(plate.Max().y, 0.0005f);
}

// ---- gems ----

struct Gem {
    std::string name;
    // The centre of the block the gem covers, measured from the middle of the tile.
    glm::vec3 position;
    // Tall covers 2 columns and 3 rows, Wide 3 columns and 2 rows.
    enum Shape { Small, Tall, Wide } shape;
};

TEST_F(GameTileBuilderTest, GemsSitOnEveryLeadingBlock) {
    // One factor for every gem, also along a side of three cells, where a loop would use 17/18.
    const float s = 0.9166667f;
    // A gem is named after the first cell of its block and placed at the block's centre. The tall
    // one at (1, 0) of 4x4 covers columns 1 and 2 and rows 0 to 2: x = 2 / 4 - 0.5 = 0 and z = 1.5
    // / 4 - 0.5 = -0.125. A diagonal has two overlapping 2x2 blocks and gets a small gem on each.
    const struct Case {
        const char* name;
        Matrix pattern;
        std::vector<Gem> gems;
    } cases[] = {
        {"2x2", GameTileScene::Pattern({{1, 1}, {1, 1}}), {{"Gem 0, 0", {0, 0, 0}, Gem::Small}}},
        {"tall 2x3 at (1, 0) of 4x4",
         GameTileScene::Pattern({{0, 1, 1, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}}),
         {{"Gem 1, 0", {0, 0, -0.125f}, Gem::Tall}}},
        {"wide 3x2",
         GameTileScene::Pattern({{1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
         {{"Gem 0, 0", {1.5f / 4 - 0.5f, 0, 1.0f / 4 - 0.5f}, Gem::Wide}}},
        // The third column gets no gem.
        {"3x3",
         GameTileScene::Pattern({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}),
         {{"Gem 0, 0", {1.0f / 3 - 0.5f, 0, 1.5f / 3 - 0.5f}, Gem::Tall}}},
        {"diagonal right",
         GameTileScene::Pattern({{1, 1, 0}, {1, 1, 1}, {0, 1, 1}}),
         {{"Gem 0, 0", {1.0f / 3 - 0.5f, 0, 1.0f / 3 - 0.5f}, Gem::Small},
          {"Gem 1, 1", {2.0f / 3 - 0.5f, 0, 2.0f / 3 - 0.5f}, Gem::Small}}},
        {"diagonal left",
         GameTileScene::Pattern({{0, 3, 3}, {3, 3, 3}, {3, 3, 0}}),
         {{"Gem 1, 0", {2.0f / 3 - 0.5f, 0, 1.0f / 3 - 0.5f}, Gem::Small},
          {"Gem 0, 1", {1.0f / 3 - 0.5f, 0, 2.0f / 3 - 0.5f}, Gem::Small}}},
        // One tall gem over the first three rows; the fourth row stays bare.
        {"2x4",
         GameTileScene::Pattern({{1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}}),
         {{"Gem 0, 0", {1.0f / 4 - 0.5f, 0, 1.5f / 4 - 0.5f}, Gem::Tall}}},
        // A block at the right edge does not wrap into the next row.
        // Cells at the right edge make no block with the next row's first cells.
        {"blocks only where whole", GameTileScene::Pattern({{0, 0, 1}, {1, 0, 1}, {1, 0, 0}}), {}},
    };
    GameTileScene scene(4);
    const TileVariant& v = *scene.variants[0];
    // This turn swaps the long sides, which is why Tall expects the mesh named horizontal and Wide
    // the one named vertical.
    const glm::quat turn = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    // Runs on across the cases, because the controller keeps the systems of earlier tiles in its
    // list.
    std::size_t systems = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = scene.Tile(c.pattern);
        GameObject& group = *Child(tile->Owner(), "Graphics/Game Tile Gems");
        ExpectNear(group.GetTransform().LocalPosition(), glm::vec3(0.0f), "gem group");
        // Must hold before the children are read by index; the last case expects an empty group.
        ASSERT_EQ(group.GetTransform().ChildCount(), c.gems.size());
        // Divided by the pattern's own width and height, so a gem shrinks with the cells of its
        // grid.
        const glm::vec3 scale(s / c.pattern.Width(), 0.25f, s / c.pattern.Height());
        for (std::size_t i = 0; i < c.gems.size(); ++i) {
            const Gem& expected = c.gems[i];
            GameObject& gem = group.GetTransform().GetChild(i).Owner();
            EXPECT_EQ(gem.Name(), expected.name);
            ExpectNear(gem.GetTransform().LocalPosition(), expected.position, gem.Name());
            const Mesh* source = expected.shape == Gem::Small  ? v.GameTileGemSmallGeometry().get()
                                 : expected.shape == Gem::Tall ? v.GameTileGemLargeHorizontalGeometry().get()
                                                               : v.GameTileGemLargeVerticalGeometry().get();
            ExpectScaledCopyOf(*MeshOf(gem), *source, turn, scale);

            auto renderer = gem.GetComponent<MeshRenderer>();
            // Each gem shows its own picture, which needs a material of its own.
            EXPECT_NE(renderer->SharedMaterial(), v.GameTileGemMaterial());
            bool known = false;
            // The picture is drawn at random, so the test accepts any that the variant offers.
            for (const auto& definition : v.GemDefinitions())
                known = known || renderer->SharedMaterial()->MainTexture() == definition->Texture();
            EXPECT_TRUE(known) << "the gem shows one of the variant's pictures";

            ASSERT_EQ(gem.GetTransform().ChildCount(), 1u);
            auto sparkle = gem.GetTransform().GetChild(0).Owner().GetComponent<ParticleSystem>();
            ASSERT_TRUE(sparkle != nullptr);
            // The sparkle takes its shape from the renderer of the gem it hangs under, not from
            // that of a neighbour.
            EXPECT_EQ(sparkle->Shape.MeshRenderer, renderer);
            // The systems are registered in the order the gems are built, and at() throws if one
            // is missing.
            EXPECT_EQ(scene.sparkles->SparkleSystems().at(systems++), sparkle);
        }
    }
    // Catches systems registered beyond one per gem.
    EXPECT_EQ(scene.sparkles->SparkleSystems().size(), systems);
}

TEST_F(GameTileBuilderTest, GemPicturesAreDrawnFromTheSharedSource) {
    GameTileScene scene(5);
    // A set keeps each picture once. Twelve tiles share one running source, so a draw that started
    // afresh for each tile would leave a single entry. The fixed seed keeps the result from
    // changing between runs.
    std::set<std::shared_ptr<Texture>> seen;
    for (int i = 0; i < 12; ++i) {
        auto tile = scene.Tile(GameTileScene::Pattern({{1, 1}, {1, 1}}));
        seen.insert(Child(tile->Owner(), "Graphics/Game Tile Gems/Gem 0, 0")
                        ->GetComponent<MeshRenderer>()
                        ->SharedMaterial()
                        ->MainTexture());
    }
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(GameTileBuilderTest, AVariantWithoutGemPicturesFailsBeforeTheGemExists) {
    // Not read below, but it keeps the board's parts alive, so the failure comes from the missing
    // pictures and not from a missing sparkle controller.
    GameTileScene scene(2);
    nlohmann::json json = Assets::LoadJson(GameTileScene::VariantPaths()[0]);
    // Leaving the key out is allowed when a variant is loaded and gives an empty list; the failure
    // comes later, when a picture is picked.
    json.erase("gemDefinitions");
    auto bare = std::make_shared<const TileVariant>(TileVariant::FromRecord(Record(json, "no gem pictures")));
    ASSERT_TRUE(bare->GemDefinitions().empty());
    auto object = GameObject::Create("Game Tile");
    auto tile = object->AddComponent<GameTile>();
    tile->SetNodeMatrix(GameTileScene::Pattern({{1, 1}, {1, 1}}));
    // The 2x2 block calls for a gem, and picking from an empty list throws.
    EXPECT_THROW(tile->Generate(bare), IndexOutOfRangeError);
    // The picture is picked before the object is created, so no half-made gem is left under the
    // tile.
    EXPECT_EQ(Child(*object, "Graphics/Game Tile Gems/Gem 0, 0"), nullptr);
}

TEST_F(GameTileBuilderTest, BuildingWithoutTheBoardsParts) {
    GameTileScene scene(2);
    // No sparkle controller on the board's object.
    DestroyImmediate(*scene.sparkles);
    // Built by hand, so that the first Generate can be checked for its error.
    auto object = GameObject::Create("Game Tile");
    auto tile = object->AddComponent<GameTile>();
    tile->SetNodeMatrix(GameTileScene::Pattern({{1, 1}, {1, 1}}));
    // The full block needs a gem, and its sparkle has to be registered with the controller that is
    // now gone.
    EXPECT_THROW(tile->Generate(scene.variants[0]), NullReferenceError);
    // A tile without gems needs no controller.
    tile->SetNodeMatrix(GameTileScene::Pattern({{1, 0}, {0, 0}}));
    // The chain of one cell still gets its mesh, but there is no block for a gem and the
    // controller is not needed. It is the same tile as above, so Generate also has to work after a
    // build that broke off halfway.
    EXPECT_NO_THROW(tile->Generate(scene.variants[0]));
}

}  // namespace
}  // namespace tessarin
