// Baking placements into meshes and concatenating them.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Mesh.h"
#include "game/rendering/MeshBuilder.h"
#include "game/rendering/MeshExtensions.h"

namespace tessarin {
namespace {

// Drives MeshExtensions::Translate, which changes a mesh in place, and MeshBuilder, which gathers
// pieces through AddMesh and joins them in ToMesh. The vertices are placed by hand, so each
// expected position can be worked out on paper. The builder tests take their pieces from Quad,
// sometimes moved by Translate first, and then compare index lists and attribute counts. Turned
// positions go through ExpectNear because a rotation by quaternion rounds, while index lists must
// match exactly.
glm::quat About(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// A unit quad in the xz plane facing +y, from (0, 0, 0) to (1, 0, 1).
std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>("Quad");
    mesh->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    // The winding decides the facing: the first triangle has edges (0, 0, 1) and (1, 0, 1), whose
    // cross product is (0, 1, 0), so the recalculated normals point to +y.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    // A non-fatal check, so the remaining corners of a mesh are still reported after one is off.
    EXPECT_LT(glm::distance(actual, expected), 1e-5f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(MeshExtensionsTest, ScaleThenTurnThenMove) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    MeshExtensions::Translate(*mesh, {1, 0, 0}, About({0, 1, 0}, 90), {2, 1, 1});
    // (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) (+x toward -z), moved to (1, 0, -2).
    ExpectNear(mesh->Vertices()[0], {1, 0, -2}, "the worked example");
    // (0, 0, 1) has z scale 1 and so keeps its length, turns to (1, 0, 0) and is moved to (2, 0,
    // 0).
    ExpectNear(mesh->Vertices()[1], {2, 0, 0}, "+z turns toward +x");
    ExpectNear(mesh->Vertices()[2], {1, 1, 0}, "+y stays");
    // The three moved corners are (1, 0, -2), (2, 0, 0) and (1, 1, 0); the smallest and largest
    // value on each axis give these bounds.
    ExpectNear(mesh->GetBounds().Min(), {1, 0, -2}, "bounds follow");
    ExpectNear(mesh->GetBounds().Max(), {2, 1, 0}, "bounds follow");
}

TEST(MeshExtensionsTest, IdentityKeepsPositionsButRecalculatesNormalsAndTangents) {
    auto mesh = Quad();
    // With +x stored on a quad that faces +y, the check below can pass only if the normals are
    // rebuilt from the triangles.
    mesh->SetNormals(std::vector<glm::vec3>(4, glm::vec3(1, 0, 0)));  // deliberately wrong
    mesh->SetTangents({});
    MeshExtensions::Translate(*mesh, glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(1));
    const std::vector<glm::vec3> corners{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    EXPECT_EQ(mesh->Vertices(), corners);
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(mesh->Normals()[i], {0, 1, 0}, "normal from the triangles");
        EXPECT_NEAR(glm::dot(glm::vec3(mesh->Tangents()[i]), mesh->Normals()[i]), 0.0f, 1e-6f);
    }
    EXPECT_EQ(mesh->Tangents().size(), 4u);
}

TEST(MeshExtensionsTest, CallsInARowTurnAPieceAboutTheCentreOfItsSquare) {
    // The wall step of the chain builder: a north-side piece carried to the east side.
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}});
    mesh->SetTriangles({0, 1, 2});
    // A turn acts about the origin, so the centre of the square, (0.5, 0, 0.5), is brought there
    // first and put back by the third call. The first corner goes (0, 0, 1), (-0.5, 0, 0.5), (0.5,
    // 0, 0.5), (1, 0, 1); turned without the shift it would end at (1, 0, 0).
    MeshExtensions::Translate(*mesh, {-0.5f, 0, -0.5f}, glm::quat(1, 0, 0, 0), glm::vec3(1));
    MeshExtensions::Translate(*mesh, glm::vec3(0), About({0, 1, 0}, 90), glm::vec3(1));
    MeshExtensions::Translate(*mesh, {0.5f, 0, 0.5f}, glm::quat(1, 0, 0, 0), glm::vec3(1));
    ExpectNear(mesh->Vertices()[0], {1, 0, 1}, "north-west corner to north-east");
    ExpectNear(mesh->Vertices()[1], {1, 0, 0}, "north-east corner to south-east");
    // The triangle faced +z before the turn.
    ExpectNear(mesh->Normals()[0], {1, 0, 0}, "now facing east");
}

TEST(MeshBuilderTest, SecondMeshIndicesMovePastTheFirstMeshVertices) {
    MeshBuilder builder;
    builder.AddMesh(*Quad());
    auto second = Quad();
    MeshExtensions::Translate(*second, {2, 0, 0}, glm::quat(1, 0, 0, 0), glm::vec3(1));
    builder.AddMesh(*second);
    const auto mesh = builder.ToMesh();
    ASSERT_EQ(mesh->VertexCount(), 8u);
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    // The first quad has four vertices, so the second one's 0, 1, 2 becomes 4, 5, 6.
    const std::vector<std::uint32_t> expected{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(mesh->GetTriangles(0), expected);
    ExpectNear(mesh->Vertices()[4], {2, 0, 0}, "second quad's first vertex");
    ExpectNear(mesh->GetBounds().Max(), {3, 0, 1}, "bounds over both");
    for (const auto& n : mesh->Normals()) ExpectNear(n, {0, 1, 0}, "normals");
    EXPECT_EQ(mesh->Tangents().size(), 8u);
}

TEST(MeshBuilderTest, AllSubMeshesAreAppendedAndPiecesWithoutNormalsKeepTheCountsAligned) {
    auto twoParts = Quad();
    // Cuts the quad into two submeshes of one triangle each, which must come out as one list in
    // submesh order.
    twoParts->SetTriangles({0, 1, 2}, 0);
    twoParts->SetTriangles({0, 2, 3}, 1);
    auto bare = std::make_shared<Mesh>();
    bare->SetVertices({{5, 0, 0}, {5, 0, 1}, {6, 0, 0}});
    bare->SetTriangles({0, 1, 2});
    MeshBuilder builder;
    builder.AddMesh(*twoParts);
    builder.AddMesh(*bare);
    const auto mesh = builder.ToMesh();
    const std::vector<std::uint32_t> expected{0, 1, 2, 0, 2, 3, 4, 5, 6};
    EXPECT_EQ(mesh->GetTriangles(0), expected);
    // Four vertices from the quad and three from the bare piece; a piece that added no normals
    // would leave the list shorter than the vertex list.
    EXPECT_EQ(mesh->Normals().size(), 7u);
    ExpectNear(mesh->Normals()[6], {0, 1, 0}, "recalculated for the bare piece too");
}

TEST(MeshBuilderTest, NothingAddedGivesAnEmptyMesh) {
    const auto mesh = MeshBuilder().ToMesh();
    EXPECT_EQ(mesh->VertexCount(), 0u);
    EXPECT_EQ(mesh->IndexCount(), 0u);
    // Even without geometry there is one submesh, and the bounds have zero size.
    EXPECT_EQ(mesh->SubMeshCount(), 1);
    EXPECT_EQ(mesh->GetBounds().Size(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace tessarin
