/*
 * Builds the two child objects of a board-row tile: a graphics object filled from the visual set
 * and the tile's node matrix, and an empty physics object.
 */
#include "game/gameboard/GameTile.h"

#include "game/rendering/TileBuilder.h"

namespace tessarin {

int GameTile::Layer() const {
    return LayerMask::NameToLayer("GameTile");
}

Ref<GameObject> GameTile::BuildGraphicsModel(const std::shared_ptr<const TileVariant>& variant) {
    auto graphics = GameObject::Create("Graphics");
    graphics->GetTransform().SetLocalPosition({0.0f, 0.075f, 0.0f});
    // False keeps the local values, so the 0.075 set above becomes a lift relative to the tile,
    // wherever the tile stands.
    graphics->GetTransform().SetParent(&GetTransform(), false);
    TileBuilder::AddGameTileBase(*graphics, *variant);
    TileBuilder::AddGameTileNodes(*graphics, *variant, NodeMatrix());
    TileBuilder::AddGameTileBumps(*graphics, *variant, NodeMatrix());
    TileBuilder::AddGameTileGems(*graphics, *variant, NodeMatrix());
    return graphics;
}

// The tile's collider sits on the tile object itself; the physics model stays empty.
Ref<GameObject> GameTile::BuildPhysicsModel(const std::shared_ptr<const TileVariant>&) {
    auto physics = GameObject::Create("Physics");
    physics->GetTransform().SetParent(&GetTransform(), false);
    physics->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    return physics;
}

}  // namespace tessarin
