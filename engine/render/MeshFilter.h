#pragma once
// Holds the mesh that the object's MeshRenderer draws.

#include <memory>

#include "engine/scene/Component.h"

namespace tessarin {

class Mesh;

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;

    // The mesh as assigned, possibly shared with other objects.
    std::shared_ptr<Mesh> SharedMesh;

    // The object's own mesh: the first call copies the shared mesh so that
    // changes stay with this object.
    std::shared_ptr<Mesh> GetMesh();
    // Assigns a mesh that belongs to this object.
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> _own;
};

}  // namespace tessarin
