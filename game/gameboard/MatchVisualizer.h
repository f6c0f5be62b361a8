#pragma once
// Shows its object's renderer only while its tile is matched (the lock frame).

#include "engine/scene/Component.h"

namespace tessarin {

class MeshRenderer;
class Tile;

class MatchVisualizer : public Component {
protected:
    void Start() override;
    void Update() override;

private:
    Ref<Tile> _tile;
    Ref<MeshRenderer> _meshRenderer;
};

}  // namespace tessarin
