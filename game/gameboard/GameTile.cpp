#include "game/gameboard/GameTile.h"

namespace tessarin {

int GameTile::Layer() const { return LayerMask::NameToLayer("GameTile"); }

// Interim: the game tile geometry builders are not written yet, so the models
// are the named empty objects that Generate expects. Replace with the real
// builders when they arrive.
Ref<GameObject> GameTile::BuildGraphicsModel(const std::shared_ptr<const TileVariant>&) {
    return GameObject::Create("Graphics", &GetTransform());
}

Ref<GameObject> GameTile::BuildPhysicsModel(const std::shared_ptr<const TileVariant>&) {
    return GameObject::Create("Physics", &GetTransform());
}

}  // namespace tessarin
