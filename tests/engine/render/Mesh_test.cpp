// Mesh data: recalculation, validation, clones and the dropped CPU copy.
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/render/Mesh.h"
#include "tests/engine/render/RenderFixture.h"

namespace tessarin {
namespace {

// Vertices 1 and 2 form the ridge and belong to both slopes; 0 and 4 are the foot of the left one,
// 3 and 5 of the right one. Tests rely on the counts: 6 vertices, 4 triangles, 12 indices.
std::shared_ptr<Mesh> Tent() {
    // Two faces sharing an edge along z at the ridge: a roof over +y.
    auto mesh = std::make_shared<Mesh>("Tent");
    mesh->SetVertices({{-1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {-1, 0, 1}, {1, 0, 1}});
    mesh->SetUv({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 0}, {0, 1}, {1, 1}});
    mesh->SetTriangles({0, 2, 1, 0, 4, 2, 1, 5, 3, 1, 2, 5});
    return mesh;
}

TEST(MeshTest, RecalculatedNormalsAverageTheFacesAtSharedVertices) {
    auto mesh = Tent();
    mesh->RecalculateNormals();
    const auto& n = mesh->Normals();
    // Both slopes lie at 45 degrees and the four triangles have equal area. Vertex 1 gathers the
    // left normal (-s, s, 0) once and the right normal (s, s, 0) twice, which sums to (s, 3s, 0),
    // the direction (1, 3, 0) checked below.
    const float s = std::sqrt(0.5f);
    EXPECT_LT(glm::distance(n[0], glm::vec3(-s, s, 0)), 1e-5f)
        << "a vertex of one face keeps its face normal";
    EXPECT_LT(glm::distance(n[3], glm::vec3(s, s, 0)), 1e-5f);
    // A ridge vertex is in one triangle of the left face and two of the right.
    EXPECT_LT(glm::distance(n[1], glm::normalize(glm::vec3(1, 3, 0))), 1e-5f)
        << "the ridge weighs in every triangle";

    // Tangents follow the normals because they are made perpendicular to them; w holds only a
    // sign, so its size is 1.
    mesh->RecalculateTangents();
    for (std::size_t i = 0; i < mesh->VertexCount(); ++i) {
        EXPECT_NEAR(glm::dot(glm::vec3(mesh->Tangents()[i]), n[i]), 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(mesh->Tangents()[i].w), 1.0f, 1e-6f);
    }
    EXPECT_LT(glm::distance(mesh->GetBounds().Min(), glm::vec3(-1, 0, 0)), 1e-6f);
    EXPECT_LT(glm::distance(mesh->GetBounds().Max(), glm::vec3(1, 1, 1)), 1e-6f);
}

TEST(MeshTest, BadIndicesAndChannelSizesAreRefused) {
    auto mesh = Tent();
    // Index 6 is one past the last of six vertices, two indices do not make a triangle, and one
    // normal does not match six positions.
    EXPECT_THROW(mesh->SetTriangles({0, 1, 6}), ArgumentOutOfRangeError);
    EXPECT_THROW(mesh->SetTriangles({0, 1}), ArgumentOutOfRangeError);
    EXPECT_THROW(mesh->SetNormals({{0, 1, 0}}), ArgumentOutOfRangeError);
    EXPECT_EQ(mesh->IndexCount(), 12u) << "a refused call leaves the mesh as it was";
    EXPECT_THROW(mesh->GetTriangles(1), IndexOutOfRangeError);
    // New positions with another count drop the channels that no longer fit,
    mesh->SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh->Uv().empty());
    EXPECT_EQ(mesh->IndexCount(), 0u) << "and the triangles that reach past them";
}

TEST(MeshTest, CloneIsIndependentAndSubMeshesConcatenateInOrder) {
    auto mesh = Tent();
    // The second argument picks the submesh. The joined list holds the 12 indices of submesh 0
    // first, so element 12 is the first of submesh 1, which is 3.
    mesh->SetTriangles({3, 4, 5}, 1);
    EXPECT_EQ(mesh->SubMeshCount(), 2);
    EXPECT_EQ(mesh->Triangles().size(), 15u);
    EXPECT_EQ(mesh->Triangles()[12], 3u);

    auto copy = mesh->Clone();
    // The count stays at 6, so the copy keeps its triangles and both submeshes while its positions
    // change.
    copy->SetVertices(std::vector<glm::vec3>(6, glm::vec3(9.0f)));
    EXPECT_EQ(mesh->Vertices()[0], glm::vec3(-1, 0, 0));
    EXPECT_EQ(copy->SubMeshCount(), 2);
    EXPECT_EQ(copy->Name, "Tent");
}

class MeshUploadTest : public RenderTest {};

TEST_F(MeshUploadTest, DroppedCpuCopyStillDraws) {
    auto mesh = Box(glm::vec3(1.0f));
    // With true the CPU arrays are given up after the upload. Reading or cloning then throws
    // instead of handing back an empty mesh, while drawing still works from the GPU's buffers.
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->IsReadable());
    EXPECT_THROW(mesh->Vertices(), std::logic_error);
    EXPECT_THROW(mesh->Clone(), std::logic_error);

    auto material = std::make_shared<Material>(Shader::Find("Unlit"));
    material->SetColor(Color(1, 1, 0, 1));
    Drawn("Box", mesh, material);
    auto camera = TopCamera();
    camera->TargetTexture = std::make_shared<RenderTexture>(16, 16, 24);
    Frames(1);
    EXPECT_EQ(Rgb(camera->TargetTexture->ReadPixels(), 16, 8, 8), glm::vec3(255, 255, 0));
}

}  // namespace
}  // namespace tessarin
