#pragma once
// Draws the mesh of the object's MeshFilter, one material per sub-mesh (the
// last material serves the sub-meshes beyond the list).

#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Material;
class Mesh;

enum class ShadowCastingMode { Off, On, ShadowsOnly };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other);
    ~MeshRenderer() override;

    std::vector<std::shared_ptr<Material>> SharedMaterials;
    ShadowCastingMode ShadowCasting = ShadowCastingMode::On;
    bool ReceiveShadows = true;

    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The object's own material: the first call copies the shared one.
    std::shared_ptr<Material> GetMaterial();
    void SetMaterial(std::shared_ptr<Material> material);

    // The mesh of the MeshFilter beside this renderer, or null.
    std::shared_ptr<Mesh> DrawnMesh() const;
    // The mesh's bounds in world space; empty at the object's position when there is no mesh.
    Bounds WorldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> _own;
};

}  // namespace tessarin
