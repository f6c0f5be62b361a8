#pragma once
// A movable frame whose non-zero cells are holes; matched by dropping it on a game tile.

#include "game/gameboard/Tile.h"

namespace tessarin {

class BoardHole;
class GameTile;

class PlayerTile : public Tile {
public:
    Ref<BoardHole> ConnectedHole;

    int Layer() const override;
    // Every gem cell of the game tile lies under a hole of this tile.
    bool MatchesWith(const GameTile& gameTile) const;
    // The same test on bare patterns: every non-zero cell of `gems` is non-zero in `holes`.
    static bool Fits(const Matrix& holes, const Matrix& gems);

protected:
    Ref<GameObject> BuildGraphicsModel(const std::shared_ptr<const TileVariant>& variant) override;
    Ref<GameObject> BuildPhysicsModel(const std::shared_ptr<const TileVariant>& variant) override;
};

}  // namespace tessarin
