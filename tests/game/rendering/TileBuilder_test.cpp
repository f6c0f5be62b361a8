// The tile builders' shared sizes and the drawable object they make.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/patterns/Matrix.h"
#include "game/rendering/TileBuilder.h"
#include "support/EngineTest.h"

namespace tessarin {

// Checks the per-cell sizes that TileBuilder derives from a Matrix and the child objects it makes
// for drawing. The calls pass through a forwarding class that stands in the tessarin namespace
// itself, since a class in the unnamed namespace could not be named from other source files. The
// size tests need only a Matrix, while the object tests load a scene first and then inspect the
// transform, mesh filter and renderer of what comes back.
class TileBuilderTestAccess {
public:
    static float PlayerNodeWidth(const Matrix& m) { return TileBuilder::PlayerNodeWidth(m); }
    static float PlayerNodeHeight(const Matrix& m) { return TileBuilder::PlayerNodeHeight(m); }
    static glm::vec3 PlayerNodeSize(const Matrix& m) { return TileBuilder::PlayerNodeSize(m); }
    static float GameTileNodeWidth(const Matrix& m) { return TileBuilder::GameTileNodeWidth(m); }
    static float GameTileNodeHeight(const Matrix& m) { return TileBuilder::GameTileNodeHeight(m); }
    static glm::vec3 GameTileCellSize(const Matrix& m) { return TileBuilder::GameTileCellSize(m); }
    static glm::vec3 GameTileNodeSize(const Matrix& m) { return TileBuilder::GameTileNodeSize(m); }
    static float GameTileNodeScale() { return TileBuilder::GameTileNodeScale; }
    // The arguments are passed on exactly as given, so a call may leave out the placement and
    // shadow mode. A bare braced list cannot be deduced here, which is why callers spell out
    // glm::vec3.
    template <typename... Args>
    static Ref<GameObject> AddMeshObject(Args&&... args) {
        return TileBuilder::AddMeshObject(std::forward<Args>(args)...);
    }
};

namespace {

using Access = TileBuilderTestAccess;

TEST(TileBuilderTest, SizesPerCellUseOneForAnEmptyCount) {
    // A cell is 1 / count wide, with a count of 0 treated as 1 to avoid dividing by zero. For 2x5
    // that gives 0.5 by 0.2, and a node is the cell times 0.8333333; for 4x4 it is 0.25 x 5/6 =
    // 5/24. The y size stays 1.
    const struct {
        int width, height;
        glm::vec3 player, cell, node;
    } cases[] = {
        {4, 4, {0.25f, 1, 0.25f}, {0.25f, 1, 0.25f}, {5.0f / 24, 1, 5.0f / 24}},
        {0, 0, {1, 1, 1}, {1, 1, 1}, {0.8333333f, 1, 0.8333333f}},
        {2, 5, {0.5f, 1, 0.2f}, {0.5f, 1, 0.2f}, {0.8333333f / 2, 1, 0.8333333f / 5}},
        {3, 0, {1.0f / 3, 1, 1}, {1.0f / 3, 1, 1}, {0.8333333f / 3, 1, 0.8333333f}},
    };
    for (const auto& c : cases) {
        const Matrix m(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(Access::PlayerNodeSize(m)[axis], c.player[axis]);
            EXPECT_FLOAT_EQ(Access::GameTileCellSize(m)[axis], c.cell[axis]);
            EXPECT_FLOAT_EQ(Access::GameTileNodeSize(m)[axis], c.node[axis]);
        }
        EXPECT_FLOAT_EQ(Access::PlayerNodeWidth(m), c.player.x);
        // The matrix height runs along z, not y, because a tile lies in the xz plane.
        EXPECT_FLOAT_EQ(Access::PlayerNodeHeight(m), c.player.z);
        EXPECT_FLOAT_EQ(Access::GameTileNodeWidth(m), c.cell.x);
        EXPECT_FLOAT_EQ(Access::GameTileNodeHeight(m), c.cell.z);
    }
    EXPECT_EQ(Access::GameTileNodeScale(), 0.8333333f);
}

class AddMeshObjectTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, then an empty scene is loaded for the objects that the test
        // creates.
        EngineTest::SetUp();
        SceneManager::Register("Tile Test", [] {});
        SceneManager::LoadSceneNow("Tile Test");
    }
};

TEST_F(AddMeshObjectTest, MakesAChildDrawingTheSharedMeshAndMaterial) {
    auto group = GameObject::Create("Group");
    // The mesh can stay without geometry, as only its identity is compared.
    auto mesh = std::make_shared<Mesh>("Piece");
    auto material = std::make_shared<Material>(Shader::Find("Lit"));

    auto plain = Access::AddMeshObject("Plain", *group, mesh, material);
    EXPECT_EQ(plain->Name(), "Plain");
    EXPECT_EQ(plain->GetTransform().Parent(), &group->GetTransform());
    // With no placement given, the child sits at its parent's origin, unturned and at full size.
    EXPECT_EQ(plain->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(plain->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(plain->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(plain->GetComponent<MeshFilter>()->SharedMesh, mesh) << "the mesh itself, not a copy";
    auto renderer = plain->GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial(), material);
    EXPECT_EQ(renderer->ShadowCasting, ShadowCastingMode::On);

    const glm::quat turn = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    auto placed = Access::AddMeshObject("Placed", *group, mesh, material, glm::vec3(0.25f, 0, -0.5f), turn,
                                        ShadowCastingMode::Off);
    EXPECT_EQ(placed->GetTransform().LocalPosition(), glm::vec3(0.25f, 0, -0.5f));
    // q and -q describe the same rotation, so the absolute dot product is compared; it is 1 for
    // equal unit quaternions.
    EXPECT_GT(std::abs(glm::dot(placed->GetTransform().LocalRotation(), turn)), 1.0f - 1e-6f);
    EXPECT_EQ(placed->GetComponent<MeshRenderer>()->ShadowCasting, ShadowCastingMode::Off);
    // Both calls attached their object to the same group, and nothing else was added to it.
    EXPECT_EQ(group->GetTransform().ChildCount(), 2u);
}

}  // namespace
}  // namespace tessarin
