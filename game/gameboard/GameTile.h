#pragma once
// A tile of the board row: shows the pattern's chains, loops and gems.

#include "game/gameboard/Tile.h"

namespace tessarin {

class GameTile : public Tile {
public:
    int Layer() const override;

protected:
    Ref<GameObject> BuildGraphicsModel(const std::shared_ptr<const TileVariant>& variant) override;
    Ref<GameObject> BuildPhysicsModel(const std::shared_ptr<const TileVariant>& variant) override;
};

}  // namespace tessarin
