/*
 * Applies a placement to the vertices themselves instead of to an object's transform; the mesh
 * passed in is changed, so a shared one must be cloned first.
 */
#include "game/rendering/MeshExtensions.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/Mesh.h"

namespace tessarin {

void MeshExtensions::Translate(Mesh& mesh, const glm::vec3& translation, const glm::quat& rotation,
                               const glm::vec3& scale) {
    // Read from right to left: scale, then turn, then move.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
                                glm::scale(glm::mat4(1.0f), scale);
    std::vector<glm::vec3> vertices = mesh.Vertices();
    for (auto& v : vertices) v = glm::vec3(placement * glm::vec4(v, 1.0f));
    mesh.SetVertices(std::move(vertices));
    mesh.RecalculateNormals();
    mesh.RecalculateTangents();
    mesh.RecalculateBounds();
}

}  // namespace tessarin
