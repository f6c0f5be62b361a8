#include "game/gameboard/PlayerTile.h"

#include "game/gameboard/GameTile.h"

namespace tessarin {

int PlayerTile::Layer() const { return LayerMask::NameToLayer("PlayerTile"); }

bool PlayerTile::MatchesWith(const GameTile& gameTile) const {
    const Matrix& holes = NodeMatrix();
    for (const auto& cell : gameTile.NodeMatrix().NonNullIndices()) {
        // A gem outside this tile's grid can never lie under one of its holes.
        if (cell.x >= holes.Width() || cell.y >= holes.Height() || holes(cell.x, cell.y) == 0) return false;
    }
    return true;
}

// Interim: the player tile builders are not written yet, so the models are
// the named empty objects that Generate expects. Replace with the real
// builders when they arrive.
Ref<GameObject> PlayerTile::BuildGraphicsModel(const std::shared_ptr<const TileVariant>&) {
    return GameObject::Create("Graphics", &GetTransform());
}

Ref<GameObject> PlayerTile::BuildPhysicsModel(const std::shared_ptr<const TileVariant>&) {
    return GameObject::Create("Physics", &GetTransform());
}

}  // namespace tessarin
