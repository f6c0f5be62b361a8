#pragma once
// Concatenates meshes into one: positions, normals and triangles, with each
// appended mesh's indices moved past the vertices already held.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace tessarin {

class Mesh;

class MeshBuilder {
public:
    MeshBuilder() = default;

    // Appends the mesh's positions, normals and the triangles of all its sub-meshes, in order.
    void AddMesh(const Mesh& mesh);
    // A new mesh with everything appended so far, as one sub-mesh, normals and tangents recalculated.
    std::shared_ptr<Mesh> ToMesh() const;

private:
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<std::int32_t> _indices;
};

}  // namespace tessarin
