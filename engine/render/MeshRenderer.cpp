/*
 * Registers the component with Renderer while it is enabled and answers what it draws. The mesh is
 * looked up through the MeshFilter on each call, while the materials are kept here. SharedMaterial
 * and its setter touch the first slot alone; GetMaterial swaps that slot for a clone on first use,
 * and SetMaterial records its argument as already owned, so no clone follows.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

// _own stays null in the copy, so its first GetMaterial clones again instead of editing the
// material it shares with the source.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      SharedMaterials(other.SharedMaterials),
      ShadowCasting(other.ShadowCasting),
      ReceiveShadows(other.ReceiveShadows) {}

MeshRenderer::~MeshRenderer() {
    if (IsActiveAndEnabled()) Renderer::Unregister(this);
}

std::shared_ptr<Material> MeshRenderer::SharedMaterial() const {
    return SharedMaterials.empty() ? nullptr : SharedMaterials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (SharedMaterials.empty())
        SharedMaterials.push_back(std::move(material));
    else
        SharedMaterials.front() = std::move(material);
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    auto shared = SharedMaterial();
    if (!shared) return nullptr;
    if (_own != shared) {
        _own = shared->Clone();
        SetSharedMaterial(_own);
    }
    return _own;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    _own = material;
    SetSharedMaterial(std::move(material));
}

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
    auto filter = GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    auto mesh = DrawnMesh();
    // Column 3 of the matrix is the object's world translation.
    if (!mesh) return {glm::vec3(world[3]), glm::vec3(0.0f)};
    return mesh->GetBounds().Transformed(world);
}

void MeshRenderer::OnEnable() {
    Renderer::Register(this);
}
void MeshRenderer::OnDisable() {
    Renderer::Unregister(this);
}

}  // namespace tessarin
