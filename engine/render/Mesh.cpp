/*
 * Holds vertex channels and triangle lists on the CPU and sends them to one interleaved vertex
 * buffer and one index buffer when needed. Edits go through setters that validate, store and call
 * Changed, which marks the GPU copy stale; Bind then calls Upload before a draw. UploadMeshData
 * can give up the CPU copy, after which reads and edits of the channels throw. The context
 * generation stored with the GL handles tells whether they still belong to the current context. An
 * empty channel means the mesh has none, and Upload fills in defaults.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"

namespace tessarin {
namespace {

// The stride of the interleaved buffer, 64 bytes. The value order and the sizes table in Upload
// must both add up to it.
constexpr int kFloatsPerVertex = 16;  // position 3, normal 3, uv 2, tangent 4, colour 4

template <typename T>
void DropIfMismatched(std::vector<T>& channel, std::size_t count) {
    if (!channel.empty() && channel.size() != count) channel.clear();
}

// Gives some unit tangent at right angles to the normal. The helper axis changes from y to x for
// nearly vertical normals, where the cross product with y would vanish. For normal (0, 0, 1) the
// result is (1, 0, 0, 1); a zero normal falls through to the fixed x axis.
glm::vec4 PerpendicularTangent(const glm::vec3& normal) {
    const glm::vec3 helper = std::abs(normal.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 tangent = glm::cross(helper, normal);
    const float length = glm::length(tangent);
    return length > 1e-12f ? glm::vec4(tangent / length, 1.0f) : glm::vec4(1, 0, 0, 1);
}

}  // namespace

Mesh::~Mesh() {
    ReleaseGpu();
}

void Mesh::RequireReadable() const {
    // The test is on the flag, not on the arrays: access is refused from the moment the mesh is
    // marked, even while its data still waits for a context.
    if (!_readable)
        throw std::logic_error("mesh '" + Name + "' is not readable: its CPU copy was dropped after upload");
}

void Mesh::Changed() {
    _dirty = true;
    ++_revision;
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    RequireReadable();
    // GPU handles are not copied, since two destructors would then delete the same objects. The
    // copy makes its own buffers on its first upload.
    auto copy = std::make_shared<Mesh>(Name);
    copy->_vertices = _vertices;
    copy->_normals = _normals;
    copy->_uv = _uv;
    copy->_tangents = _tangents;
    copy->_colors = _colors;
    copy->_subMeshes = _subMeshes;
    copy->_vertexCount = _vertexCount;
    copy->_bounds = _bounds;
    return copy;
}

const std::vector<glm::vec3>& Mesh::Vertices() const {
    RequireReadable();
    return _vertices;
}
const std::vector<glm::vec3>& Mesh::Normals() const {
    RequireReadable();
    return _normals;
}
const std::vector<glm::vec2>& Mesh::Uv() const {
    RequireReadable();
    return _uv;
}
const std::vector<glm::vec4>& Mesh::Tangents() const {
    RequireReadable();
    return _tangents;
}
const std::vector<glm::vec4>& Mesh::Colors() const {
    RequireReadable();
    return _colors;
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    RequireReadable();
    _vertices = std::move(vertices);
    // The count must be updated before the channels and triangles below are measured against it.
    _vertexCount = _vertices.size();
    // Going from 100 to 80 vertices drops all four channels. An equal count keeps them, so normals
    // and tangents then still describe the old shape until they are set or recalculated.
    DropIfMismatched(_normals, _vertexCount);
    DropIfMismatched(_uv, _vertexCount);
    DropIfMismatched(_tangents, _vertexCount);
    DropIfMismatched(_colors, _vertexCount);
    // Triangles that would reach past the new positions go too.
    for (auto& list : _subMeshes)
        if (std::any_of(list.begin(), list.end(), [&](std::uint32_t i) { return i >= _vertexCount; }))
            list.clear();
    // Cameras leave out what their view cannot hold by these bounds: they follow the positions.
    RecalculateBounds();
    Changed();
}

namespace {
// An empty vector is accepted and removes the channel. A wrong length throws before the move,
// leaving the old values in place.
template <typename T>
void SetChannel(std::vector<T>& channel, std::vector<T> values, std::size_t vertexCount,
                const std::string& mesh, const char* what) {
    if (!values.empty() && values.size() != vertexCount)
        throw ArgumentOutOfRangeError(what, std::to_string(values.size()) + " values for the " +
                                                std::to_string(vertexCount) + " vertices of mesh '" + mesh +
                                                "'");
    channel = std::move(values);
}
}  // namespace

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    RequireReadable();
    SetChannel(_normals, std::move(normals), _vertexCount, Name, "normals");
    Changed();
}
void Mesh::SetUv(std::vector<glm::vec2> uv) {
    RequireReadable();
    SetChannel(_uv, std::move(uv), _vertexCount, Name, "uv");
    Changed();
}
void Mesh::SetTangents(std::vector<glm::vec4> tangents) {
    RequireReadable();
    SetChannel(_tangents, std::move(tangents), _vertexCount, Name, "tangents");
    Changed();
}
void Mesh::SetColors(std::vector<glm::vec4> colors) {
    RequireReadable();
    SetChannel(_colors, std::move(colors), _vertexCount, Name, "colors");
    Changed();
}

void Mesh::SetSubMeshCount(int count) {
    RequireReadable();
    if (count < 0) throw ArgumentOutOfRangeError("count", std::to_string(count));
    // Growing adds empty sub-meshes; shrinking discards the triangles of those cut off.
    _subMeshes.resize(static_cast<std::size_t>(count));
    Changed();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    RequireReadable();
    if (subMesh < 0 || subMesh >= SubMeshCount())
        throw IndexOutOfRangeError("mesh '" + Name + "' has no sub-mesh " + std::to_string(subMesh));
    return _subMeshes[static_cast<std::size_t>(subMesh)];
}

std::vector<std::uint32_t> Mesh::Triangles() const {
    RequireReadable();
    std::vector<std::uint32_t> all;
    all.reserve(IndexCount());
    for (const auto& list : _subMeshes) all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Counts the CPU lists, so it returns 0 once UploadMeshData has emptied them. SubMeshIndexCount
// still answers then.
std::size_t Mesh::IndexCount() const {
    std::size_t count = 0;
    for (const auto& list : _subMeshes) count += list.size();
    return count;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> triangles, int subMesh, bool calculateBounds) {
    RequireReadable();
    if (subMesh < 0) throw ArgumentOutOfRangeError("subMesh", std::to_string(subMesh));
    if (triangles.size() % 3 != 0)
        throw ArgumentOutOfRangeError("triangles", std::to_string(triangles.size()) + " indices for mesh '" +
                                                       Name + "' (not a multiple of 3)");
    // Every index is checked before anything is stored, so a throw leaves the mesh unchanged and
    // the GPU is not given an index past the vertex buffer. Vertices must therefore be set before
    // triangles.
    for (std::uint32_t index : triangles)
        if (index >= _vertexCount)
            throw ArgumentOutOfRangeError("triangles", "index " + std::to_string(index) + " for the " +
                                                           std::to_string(_vertexCount) +
                                                           " vertices of mesh '" + Name + "'");
    // Setting sub-mesh 3 on a mesh that has one makes four, with 1 and 2 left empty.
    if (subMesh >= SubMeshCount()) _subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    _subMeshes[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    if (calculateBounds) RecalculateBounds();
    Changed();
}

// Sums the face normals at each vertex without normalising them first, so larger triangles weigh
// more. A right triangle with legs of 2 has area 2 and adds a vector of length 4. Vertices shared
// by index come out smooth; a hard edge needs duplicated vertices.
void Mesh::RecalculateNormals() {
    RequireReadable();
    std::vector<glm::vec3> normals(_vertexCount, glm::vec3(0.0f));
    for (const auto& list : _subMeshes)
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const glm::vec3& a = _vertices[list[i]];
            const glm::vec3& b = _vertices[list[i + 1]];
            const glm::vec3& c = _vertices[list[i + 2]];
            const glm::vec3 face = glm::cross(b - a, c - a);  // length = twice the area
            normals[list[i]] += face;
            normals[list[i + 1]] += face;
            normals[list[i + 2]] += face;
        }
    for (auto& n : normals) {
        const float length = glm::length(n);
        // Vertices that no triangle uses, or whose faces cancel out, get a zero normal instead of
        // NaN.
        n = length > 1e-20f ? n / length : glm::vec3(0.0f);
    }
    _normals = std::move(normals);
    Changed();
}

// Finds for each triangle the directions in which u and v grow, sums them per vertex, then makes
// the tangent perpendicular to the normal. It reads the current normals, so RecalculateNormals or
// SetNormals belongs before it; without normals it assumes straight up.
void Mesh::RecalculateTangents() {
    RequireReadable();
    const bool hasNormals = _normals.size() == _vertexCount;
    const bool hasUv = _uv.size() == _vertexCount;
    std::vector<glm::vec3> tan(_vertexCount, glm::vec3(0.0f));
    std::vector<glm::vec3> bitan(_vertexCount, glm::vec3(0.0f));
    if (hasUv)
        for (const auto& list : _subMeshes)
            for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
                const std::uint32_t i0 = list[i], i1 = list[i + 1], i2 = list[i + 2];
                const glm::vec3 e1 = _vertices[i1] - _vertices[i0];
                const glm::vec3 e2 = _vertices[i2] - _vertices[i0];
                const glm::vec2 d1 = _uv[i1] - _uv[i0];
                const glm::vec2 d2 = _uv[i2] - _uv[i0];
                const float det = d1.x * d2.y - d2.x * d1.y;
                // A triangle with no area in uv space has no direction for u, and its 1 / det
                // would swamp the sums.
                if (std::abs(det) < 1e-20f) continue;
                const float r = 1.0f / det;
                // Solves e1 = d1.x * s + d1.y * t and e2 = d2.x * s + d2.y * t. With e1 = (2, 0,
                // 0), d1 = (0.5, 0) and d2 = (0, 0.5), det is 0.25, r is 4 and s is (4, 0, 0):
                // four units of length per unit of u.
                const glm::vec3 s = (e1 * d2.y - e2 * d1.y) * r;
                const glm::vec3 t = (e2 * d1.x - e1 * d2.x) * r;
                for (std::uint32_t v : {i0, i1, i2}) {
                    tan[v] += s;
                    bitan[v] += t;
                }
            }
    std::vector<glm::vec4> tangents(_vertexCount);
    for (std::size_t v = 0; v < _vertexCount; ++v) {
        const glm::vec3 n = hasNormals ? _normals[v] : glm::vec3(0, 1, 0);
        // Removes the part along the normal, as averaging over several faces can tilt the sum out
        // of the surface.
        glm::vec3 t = tan[v] - n * glm::dot(n, tan[v]);
        const float length = glm::length(t);
        // Reached without uv, for unused vertices, and where the sum cancels or lies along the
        // normal.
        if (length < 1e-12f) {
            tangents[v] = PerpendicularTangent(n);
            continue;
        }
        t /= length;
        // The sign records handedness: -1 where the uv layout is mirrored, so cross(n, t) * w
        // points the way v grows.
        const float w = glm::dot(glm::cross(n, t), bitan[v]) < 0.0f ? -1.0f : 1.0f;
        tangents[v] = glm::vec4(t, w);
    }
    _tangents = std::move(tangents);
    Changed();
}

// Does not call Changed, because the bounds are not part of the GPU data. A mesh without vertices
// gets a zero box at the origin.
void Mesh::RecalculateBounds() {
    RequireReadable();
    if (_vertices.empty()) {
        _bounds = Bounds{};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: x values from 5 to 9 give
    // centre 7 and extent 2.
    glm::vec3 min = _vertices.front(), max = _vertices.front();
    for (const auto& v : _vertices) {
        min = glm::min(min, v);
        max = glm::max(max, v);
    }
    _bounds = Bounds::FromMinMax(min, max);
}

void Mesh::Clear() {
    RequireReadable();
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _tangents.clear();
    _colors.clear();
    // A cleared mesh has one empty sub-mesh, not zero, so GetTriangles(0) still works.
    _subMeshes.assign(1, {});
    _vertexCount = 0;
    _bounds = Bounds{};
    Changed();
}

void Mesh::UploadMeshData(bool markNoLongerReadable) {
    // Without a context the data waits for the first draw; it is dropped once sent.
    if (GraphicsDevice::HasContext()) Upload();
    if (markNoLongerReadable) _readable = false;
    // The CPU copy goes only when the current context holds an up-to-date upload; otherwise it
    // would be the last copy. The vertex count, bounds and uploaded ranges stay, as drawing and
    // Upload still need them.
    if (!_readable && GraphicsDevice::IsCurrent(_generation) && !_dirty) {
        _vertices = {};
        _normals = {};
        _uv = {};
        _tangents = {};
        _colors = {};
        for (auto& list : _subMeshes) list = {};
    }
}

void Mesh::ReleaseGpu() {
    // Handles are plain numbers that a newer context may have given to other objects, so those
    // from an old context are forgotten without a delete call.
    if (GraphicsDevice::IsCurrent(_generation)) {
        glDeleteVertexArrays(1, &_vao);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ebo);
    }
    _vao = _vbo = _ebo = 0;
    _generation = 0;
}

void Mesh::Upload() {
    // Covers both a first upload and a replaced context: in each case the buffers have to be made
    // and filled anew, even if the data itself did not change.
    if (!GraphicsDevice::IsCurrent(_generation)) {
        ReleaseGpu();
        _dirty = true;
    }
    if (!_dirty) return;
    // Returning with the dirty flag still set is how Bind learns that the upload failed.
    if (!_readable && _vertices.empty() && _vertexCount > 0) return;  // dropped, cannot be sent again
    std::vector<float> data(_vertexCount * kFloatsPerVertex);
    const bool hasNormals = _normals.size() == _vertexCount, hasUv = _uv.size() == _vertexCount;
    const bool hasTangents = _tangents.size() == _vertexCount, hasColors = _colors.size() == _vertexCount;
    for (std::size_t v = 0; v < _vertexCount; ++v) {
        float* out = &data[v * kFloatsPerVertex];
        // Absent channels get neutral values, so one vertex layout fits every mesh: normal up, uv
        // zero, tangent along x, colour white.
        const glm::vec3 n = hasNormals ? _normals[v] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = hasUv ? _uv[v] : glm::vec2(0.0f);
        const glm::vec4 t = hasTangents ? _tangents[v] : glm::vec4(1, 0, 0, 1);
        const glm::vec4 c = hasColors ? _colors[v] : glm::vec4(1.0f);
        const float values[kFloatsPerVertex] = {_vertices[v].x,
                                                _vertices[v].y,
                                                _vertices[v].z,
                                                n.x,
                                                n.y,
                                                n.z,
                                                uv.x,
                                                uv.y,
                                                t.x,
                                                t.y,
                                                t.z,
                                                t.w,
                                                c.r,
                                                c.g,
                                                c.b,
                                                c.a};
        std::copy(std::begin(values), std::end(values), out);
    }
    std::vector<std::uint32_t> indices;
    _uploadedOffsets.clear();
    _uploadedCounts.clear();
    for (const auto& list : _subMeshes) {
        // Offsets count indices, not bytes, into the joined index buffer. Sub-meshes of 6 and 3
        // indices give offsets 0 and 6.
        _uploadedOffsets.push_back(indices.size());
        _uploadedCounts.push_back(list.size());
        indices.insert(indices.end(), list.begin(), list.end());
    }
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ebo);
        _generation = GraphicsDevice::Generation();
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Components for locations 0 to 4, in the order the values were written above. The byte
    // offsets come to 0, 12, 24, 32 and 48.
    const int sizes[] = {3, 3, 2, 4, 4};
    std::size_t offset = 0;
    for (GLuint location = 0; location < 5; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, sizes[location], GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offset * sizeof(float)));
        offset += static_cast<std::size_t>(sizes[location]);
    }
    // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
    _dirty = false;
}

// Uploads what is stale and binds the vertex array. On false nothing was bound, so the caller must
// skip the draw.
bool Mesh::Bind() {
    if (!GraphicsDevice::HasContext()) return false;
    Upload();
    if (_vao == 0 || _dirty) {
        // One flag for all meshes: the first failure is logged and later ones stay quiet, which
        // keeps a per-frame draw from flooding the log.
        static bool reported = false;
        if (!reported)
            Log::Error("mesh '" + Name +
                       "' cannot be drawn: its CPU copy was dropped before this context existed");
        reported = true;
        return false;
    }
    // Handles a mesh marked unreadable before there was a context.
    if (!_readable) UploadMeshData(false);  // drops the CPU copy now that the GPU has it
    glBindVertexArray(_vao);
    return true;
}

// Reads the ranges stored by the last upload, not the CPU lists, which may be emptied or edited
// since. An unknown sub-mesh gives 0 here and a count of 0 below, so it draws nothing.
std::size_t Mesh::SubMeshOffset(int subMesh) const {
    return subMesh >= 0 && static_cast<std::size_t>(subMesh) < _uploadedOffsets.size()
               ? _uploadedOffsets[static_cast<std::size_t>(subMesh)]
               : 0;
}
std::size_t Mesh::SubMeshIndexCount(int subMesh) const {
    return subMesh >= 0 && static_cast<std::size_t>(subMesh) < _uploadedCounts.size()
               ? _uploadedCounts[static_cast<std::size_t>(subMesh)]
               : 0;
}

}  // namespace tessarin
