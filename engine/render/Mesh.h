#pragma once
// Triangle geometry: positions, normals, UVs, tangents and colours per vertex,
// and one index list per sub-mesh. The GPU copy is made on first draw and
// refreshed after a change; UploadMeshData can drop the CPU copy for meshes
// that never change again.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

namespace tessarin {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Name(std::move(name)) {}
    ~Mesh();
    // Copies are made with Clone (the GPU copy stays with its mesh).
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string Name;

    // A new mesh with this one's data and name; fails for a mesh whose CPU copy was dropped.
    std::shared_ptr<Mesh> Clone() const;

    std::size_t VertexCount() const { return _vertexCount; }
    const std::vector<glm::vec3>& Vertices() const;
    // Setting positions with a new count drops the other channels that no longer match.
    void SetVertices(std::vector<glm::vec3> vertices);
    const std::vector<glm::vec3>& Normals() const;
    void SetNormals(std::vector<glm::vec3> normals);
    const std::vector<glm::vec2>& Uv() const;
    void SetUv(std::vector<glm::vec2> uv);
    // xyz tangent, w the bitangent's sign.
    const std::vector<glm::vec4>& Tangents() const;
    void SetTangents(std::vector<glm::vec4> tangents);
    const std::vector<glm::vec4>& Colors() const;
    void SetColors(std::vector<glm::vec4> colors);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    void SetSubMeshCount(int count);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh) const;
    // Every sub-mesh's indices, in sub-mesh order.
    std::vector<std::uint32_t> Triangles() const;
    // Three indices per triangle, each below VertexCount(); grows the sub-mesh count if needed.
    void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh = 0, bool calculateBounds = true);
    std::size_t IndexCount() const;

    // Area-weighted face normals averaged over the triangles that share a vertex.
    void RecalculateNormals();
    // From positions, normals and UVs; meshes without UVs get a tangent
    // perpendicular to the normal.
    void RecalculateTangents();
    void RecalculateBounds();
    // Around every position; remade whenever the positions are set. Cameras cull by these.
    const Bounds& GetBounds() const { return _bounds; }

    void Clear();

    // Sends the data to the GPU now (needs a context); with markNoLongerReadable
    // the CPU copy is dropped and the mesh can no longer change.
    void UploadMeshData(bool markNoLongerReadable);
    bool IsReadable() const { return _readable; }
    // Counts changes to the data, so a frame can tell this mesh was not touched.
    std::uint64_t Revision() const { return _revision; }

    // ---- renderer side ----
    // Binds the vertex array, uploading first when needed. False when there is nothing to draw.
    bool Bind();
    // First index and index count of a sub-mesh in the uploaded index buffer.
    std::size_t SubMeshOffset(int subMesh) const;
    std::size_t SubMeshIndexCount(int subMesh) const;

private:
    void RequireReadable() const;
    void Changed();
    void ReleaseGpu();
    void Upload();

    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uv;
    std::vector<glm::vec4> _tangents;
    std::vector<glm::vec4> _colors;
    std::vector<std::vector<std::uint32_t>> _subMeshes{1};
    std::size_t _vertexCount = 0;
    Bounds _bounds;
    bool _readable = true;
    std::uint64_t _revision = 0;

    // GPU copy.
    std::uint64_t _generation = 0;
    unsigned _vao = 0, _vbo = 0, _ebo = 0;
    bool _dirty = true;
    std::vector<std::size_t> _uploadedOffsets;
    std::vector<std::size_t> _uploadedCounts;
};

}  // namespace tessarin
