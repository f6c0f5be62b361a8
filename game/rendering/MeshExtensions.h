#pragma once
// Operations on meshes that the tile builders share.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tessarin {

class Mesh;

class MeshExtensions {
public:
    // Bakes a placement into the mesh: every position p becomes
    // translation + rotation(scale * p), then normals, tangents and bounds are
    // recalculated. Calls in a row compose, each on the result of the last.
    static void Translate(Mesh& mesh, const glm::vec3& translation, const glm::quat& rotation,
                          const glm::vec3& scale);
};

}  // namespace tessarin
