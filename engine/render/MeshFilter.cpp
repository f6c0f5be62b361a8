/*
 * Gives an object its own mesh on demand: GetMesh clones SharedMesh once and returns that clone
 * until SharedMesh is pointed elsewhere.
 */
#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"

namespace tessarin {

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!SharedMesh) return nullptr;
    if (_own != SharedMesh) {
        _own = SharedMesh->Clone();
        SharedMesh = _own;
    }
    return _own;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    _own = mesh;
    SharedMesh = std::move(mesh);
}

}  // namespace tessarin
