/*
 * Gives the movable tile its layer, its pattern test and the two child models that Tile::Generate
 * asks for. Both models start at the same offset under the tile, but only the graphics are
 * flattened.
 */
#include "game/gameboard/PlayerTile.h"

#include "game/gameboard/GameTile.h"
#include "game/rendering/TileBuilder.h"

namespace tessarin {

int PlayerTile::Layer() const {
    return LayerMask::NameToLayer("PlayerTile");
}

bool PlayerTile::MatchesWith(const GameTile& gameTile) const {
    return Fits(NodeMatrix(), gameTile.NodeMatrix());
}

bool PlayerTile::Fits(const Matrix& holes, const Matrix& gems) {
    // The bounds tests come before the read of holes: with a 2x2 tile, a gem at (2, 0) fails on 2
    // >= Width. A pattern without gems fits every tile.
    for (const auto& cell : gems.NonNullIndices()) {
        // A gem outside this tile's grid can never lie under one of its holes.
        if (cell.x >= holes.Width() || cell.y >= holes.Height() || holes(cell.x, cell.y) == 0) return false;
    }
    return true;
}

Ref<GameObject> PlayerTile::BuildGraphicsModel(const std::shared_ptr<const TileVariant>& variant) {
    auto graphics = GameObject::Create("Graphics");
    graphics->GetTransform().SetLocalPosition({0.0f, 0.042f, 0.0f});
    graphics->GetTransform().SetParent(&GetTransform(), false);
    TileBuilder::AddPlayerTileFrame(*graphics, *variant);
    TileBuilder::AddPlayerTileNodes(*graphics, *variant, NodeMatrix());
    // All of the tile's geometry is drawn at half its built height.
    graphics->GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
    return graphics;
}

// No scale is set here, so the colliders keep the height TileBuilder gives them.
Ref<GameObject> PlayerTile::BuildPhysicsModel(const std::shared_ptr<const TileVariant>& variant) {
    auto physics = GameObject::Create("Physics");
    physics->GetTransform().SetLocalPosition({0.0f, 0.042f, 0.0f});
    physics->GetTransform().SetParent(&GetTransform(), false);
    TileBuilder::AddPlayerTileColliders(*physics, *this, *variant);
    return physics;
}

}  // namespace tessarin
