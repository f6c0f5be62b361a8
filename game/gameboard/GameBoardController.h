#pragma once
// Lays out one level: a row of game tiles with fresh patterns, a row of player
// tiles copying them, and a hole marker under each player tile.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

class BoardHole;
class GameTile;
class GemSparkleController;
class IMatrixGenerationStrategy;
class PlayerTile;
class SoundEffectCollection;
class TileVariant;

class GameBoardController : public Component {
public:
    // Authored.
    Ref<GameObject> _gameTilesOrigin;
    Ref<GameObject> _playerTileOrigin;
    Ref<GameObject> _holesParent;
    std::shared_ptr<Template> _holeTemplate;
    AnimationCurve _holeAlphaByTileZPosition = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    std::vector<std::shared_ptr<const TileVariant>> _tileVariants;
    std::shared_ptr<const SoundEffectCollection> _soundEffectCollection;
    glm::vec3 _tileOriginSize{1.1f, 1.1f, 1.1f};

    void CreateTiles(int amount, IMatrixGenerationStrategy& generationStrategy, int level);
    std::vector<Ref<GameTile>>& GameTiles() { return _gameTiles; }
    std::vector<Ref<PlayerTile>>& PlayerTiles() { return _playerTiles; }
    const std::vector<Ref<BoardHole>>& Holes() const { return _holes; }
    // The sparkle controller on the board's own object, looked up on first use.
    // Throws NullReferenceError when the object has none.
    tessarin::GemSparkleController& GemSparkleController();

    // Distance between the centres of neighbouring tiles, before the rows are scaled.
    static constexpr float kTileSpacing = 1.25f;

private:
    void CreateHoles(int amount);
    void CreateGameTiles(int amount, IMatrixGenerationStrategy& strategy, int level,
                         const std::vector<std::shared_ptr<const TileVariant>>& variants);
    void CreatePlayerTiles(const std::vector<std::shared_ptr<const TileVariant>>& variants);
    glm::vec3 RowPosition(GameObject& origin, int index, int amount) const;
    void ListenForSounds(PlayerTile& tile) const;

    std::vector<Ref<GameTile>> _gameTiles;
    std::vector<Ref<PlayerTile>> _playerTiles;
    std::vector<Ref<BoardHole>> _holes;
    Ref<tessarin::GemSparkleController> _gemSparkleController;
};

}  // namespace tessarin
