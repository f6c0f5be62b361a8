/*
 * Gathers placed pieces into common arrays so that a shape made of many meshes becomes one; ToMesh
 * copies the arrays, so appending may go on afterwards.
 */
#include "game/rendering/MeshBuilder.h"

#include "engine/render/Mesh.h"

namespace tessarin {

void MeshBuilder::AddMesh(const Mesh& mesh) {
    // Taken before the insert: with 24 vertices already held, the piece's index 0 becomes 24.
    const auto base = static_cast<std::int32_t>(_vertices.size());
    const auto& vertices = mesh.Vertices();
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    // Normals stay one per vertex even for a piece that has none.
    const auto& normals = mesh.Normals();
    if (normals.size() == vertices.size())
        _normals.insert(_normals.end(), normals.begin(), normals.end());
    else
        _normals.resize(_vertices.size(), glm::vec3(0.0f));
    for (std::uint32_t index : mesh.Triangles()) _indices.push_back(static_cast<std::int32_t>(index) + base);
}

std::shared_ptr<Mesh> MeshBuilder::ToMesh() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(_vertices);
    mesh->SetNormals(_normals);
    mesh->SetTriangles(std::vector<std::uint32_t>(_indices.begin(), _indices.end()), 0, true);
    // Replaces the appended normals with ones computed from the merged triangles.
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace tessarin
