/*
 * Encodes each vertex's position within its sub-mesh as a tangent, using one pass over the
 * triangle indices to find the box and a second to write. OnCreate applies this to the shared
 * mesh, so other users of that mesh see the change too.
 */
#include "game/rendering/ColorShading.h"

#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

void ColorShading::WriteBoundingBoxTangents(Mesh& mesh) {
    std::vector<glm::vec4> tangents = mesh.Tangents();
    // Added entries start at zero; vertices that no triangle uses keep their tangent.
    tangents.resize(mesh.VertexCount(), glm::vec4(0.0f));
    const auto& vertices = mesh.Vertices();
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
        const auto& triangles = mesh.GetTriangles(sub);
        if (triangles.empty()) continue;
        glm::vec3 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
        for (const std::uint32_t index : triangles) {
            min = glm::min(min, vertices[index]);
            max = glm::max(max, vertices[index]);
        }
        const glm::vec3 extent = max - min;
        for (const std::uint32_t index : triangles) {
            const glm::vec3 p = vertices[index];
            glm::vec3 t(0.0f);
            // On an axis from 2 to 6, a vertex at 5 gives 2 * (0.75 - 0.5) = 0.5. The extent test
            // avoids dividing by zero.
            for (int axis = 0; axis < 3; ++axis)
                if (extent[axis] > 0.0f) t[axis] = 2.0f * ((p[axis] - min[axis]) / extent[axis] - 0.5f);
            tangents[index] = glm::vec4(t, 0.0f);
        }
    }
    mesh.SetTangents(std::move(tangents));
}

void ColorShading::OnCreate() {
    auto filter = GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->SharedMesh) return;
    WriteBoundingBoxTangents(*filter->SharedMesh);
}

}  // namespace tessarin
