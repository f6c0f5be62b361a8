#pragma once
// The marker under a player tile's slot; fades with how far along z its tile has moved.

#include <memory>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class Material;
class MeshRenderer;

class BoardHole : public Component {
public:
    // Authored.
    Ref<MeshRenderer> _renderer;

    Ref<GameObject> TileTransform;
    AnimationCurve AlphaByTileZPosition = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);

    const std::shared_ptr<Material>& MaterialCopy() const { return _material; }

protected:
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<Material> _material;
};

}  // namespace tessarin
