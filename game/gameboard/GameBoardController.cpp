/*
 * Builds a level's rows in a fixed order: hole markers, then game tiles with generated patterns,
 * then player tiles that copy those patterns. Index i ties the three lists together, so player
 * tile i copies game tile i and lies on hole i. The rows are laid out in world space while their
 * origins have scale one; scaling the origins afterwards sizes and spreads the tiles together.
 * Player tiles also get listeners that turn their events into sounds.
 */
#include "game/gameboard/GameBoardController.h"

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/audio/SoundEffectCollection.h"
#include "game/gameboard/BoardHole.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TileMotion.h"
#include "game/patterns/IEnumerableExtensions.h"
#include "game/rendering/GemSparkleController.h"

namespace tessarin {

void GameBoardController::CreateTiles(int amount, IMatrixGenerationStrategy& generationStrategy, int level) {
    // RowPosition adds unscaled spacing and the tiles are parented with their world pose kept, so
    // both origins must be at scale one here. A scale left from an earlier level would be divided
    // out of the new tiles. Scaling at the end turns a spacing of 1.25 into 1.375 at the default
    // size of 1.1.
    _gameTilesOrigin->GetTransform().SetLocalScale(glm::vec3(1.0f));
    _playerTileOrigin->GetTransform().SetLocalScale(glm::vec3(1.0f));

    const auto variants = IEnumerableExtensions::Randomize(_tileVariants);
    // Integer division gives the odd set to the player tiles: five sets split into two and three,
    // and a single one leaves the game tiles with none.
    const std::size_t half = variants.size() / 2;
    const std::vector<std::shared_ptr<const TileVariant>> forGameTiles(variants.begin(),
                                                                       variants.begin() + half);
    const std::vector<std::shared_ptr<const TileVariant>> forPlayerTiles(variants.begin() + half,
                                                                         variants.end());
    // Each row needs a set of its own; with fewer than two there is nothing to split.
    if (forGameTiles.empty() || forPlayerTiles.empty())
        throw IndexOutOfRangeError("the board needs at least two tile visual sets, has " +
                                   std::to_string(_tileVariants.size()));

    CreateHoles(amount);
    CreateGameTiles(amount, generationStrategy, level, forGameTiles);
    CreatePlayerTiles(forPlayerTiles);

    _gameTilesOrigin->GetTransform().SetLocalScale(_tileOriginSize);
    _playerTileOrigin->GetTransform().SetLocalScale(_tileOriginSize);
}

tessarin::GemSparkleController& GameBoardController::GemSparkleController() {
    if (_gemSparkleController == nullptr)
        _gemSparkleController = GetComponent<tessarin::GemSparkleController>();
    if (_gemSparkleController == nullptr)
        throw NullReferenceError("the board's object carries no GemSparkleController");
    return *_gemSparkleController;
}

glm::vec3 GameBoardController::RowPosition(GameObject& origin, int index, int amount) const {
    // Centres the row on its origin: three tiles get offsets -1.25, 0 and 1.25, four get -1.875,
    // -0.625, 0.625 and 1.875.
    const float offset = (static_cast<float>(index) - static_cast<float>(amount - 1) / 2.0f) * kTileSpacing;
    return origin.GetTransform().Position() + glm::vec3(1.0f, 0.0f, 0.0f) * offset;
}

void GameBoardController::CreateHoles(int amount) {
    // The earlier level's markers go with its tiles; kept, they would pile up and show dark slots.
    for (auto& hole : _holes)
        if (hole) Destroy(hole->Owner());
    _holes.clear();
    for (int i = 0; i < amount; ++i) {
        auto hole = Instantiate(*_holeTemplate, &_holesParent->GetTransform());
        _holes.push_back(hole->GetComponent<BoardHole>());
        if (_holes.back() == nullptr) throw NullReferenceError("the hole template carries no BoardHole");
    }
}

void GameBoardController::CreateGameTiles(int amount, IMatrixGenerationStrategy& strategy, int level,
                                          const std::vector<std::shared_ptr<const TileVariant>>& variants) {
    if (!_gameTilesOrigin) throw NullReferenceError("the board has no game tile origin");
    _gameTiles.clear();
    for (int i = 0; i < amount; ++i) {
        auto object = GameObject::Create("Game Tile " + std::to_string(i));
        object->SetLayer(LayerMask::NameToLayer("GameTile"));
        auto tile = object->AddComponent<GameTile>();
        auto collider = object->AddComponent<BoxCollider>();
        collider->Size = {1.1f, 0.33f, 1.1f};
        tile->Index = i;
        tile->InitializeTile(strategy, level);
        object->GetTransform().SetPosition(RowPosition(*_gameTilesOrigin, i, amount));
        _gameTiles.push_back(tile);
        object->GetTransform().SetParent(&_gameTilesOrigin->GetTransform(), true);
    }
    // This comes after the patterns are set up and before Generate, so the visuals and the player
    // tiles' copies use the final pattern. At level 2 about one board in five has a random tile
    // made full.
    if (level == 2 && Random::Value() < 0.2f)
        if (auto full = IEnumerableExtensions::RandomElement(_gameTiles)) (*full)->InitializeAsFull(2);
    // The sets repeat when there are more tiles than sets: with two, tiles 0 to 4 take 0, 1, 0, 1,
    // 0. CreateTiles has already ruled out an empty list, which the remainder could not take.
    for (int i = 0; i < amount; ++i)
        _gameTiles[static_cast<std::size_t>(i)]->Generate(
            variants[static_cast<std::size_t>(i) % variants.size()]);
}

void GameBoardController::CreatePlayerTiles(const std::vector<std::shared_ptr<const TileVariant>>& variants) {
    const int amount = static_cast<int>(_gameTiles.size());
    for (int i = 0; i < amount; ++i) {
        auto object = GameObject::Create("Player Tile " + std::to_string(i));
        object->SetLayer(LayerMask::NameToLayer("PlayerTile"));
        auto tile = object->AddComponent<PlayerTile>();
        object->AddComponent<TileMotion>();
        tile->CopyMatricesFromAnotherTile(*_gameTiles[static_cast<std::size_t>(i)]);
        tile->Generate(variants[static_cast<std::size_t>(i) % variants.size()]);

        // Throws when there are fewer holes than game tiles, so CreateHoles must have run with the
        // same amount.
        auto& hole = _holes.at(static_cast<std::size_t>(i));
        tile->ConnectedHole = hole;
        hole->TileTransform = object;
        hole->AlphaByTileZPosition = _holeAlphaByTileZPosition;

        const glm::vec3 position = RowPosition(*_playerTileOrigin, i, amount);
        hole->GetTransform().SetPosition(position);
        object->GetTransform().SetPosition(position);
        ListenForSounds(*tile);
        _playerTiles.push_back(tile);
        object->GetTransform().SetParent(&_playerTileOrigin->GetTransform(), true);
    }
}

void GameBoardController::ListenForSounds(PlayerTile& tile) const {
    // The board's sounds play at the world origin.
    const auto collection = _soundEffectCollection;
    // The listeners hold the collection itself, not this controller, so tiles already made keep
    // the one they were given. A null one throws when a sound is due, not here.
    const auto play = [collection](SoundEffectType type) {
        if (!collection) throw NullReferenceError("the board has no sound effect collection");
        collection->Play(type, glm::vec3(0.0f));
    };
    tile.OnFlip.Add([play] { play(SoundEffectType::TileFlip); });
    tile.OnRotate.Add([play] { play(SoundEffectType::TileRotate); });
    // Without a tile underneath, match is ignored and the plain drop sound plays.
    tile.OnTryMatch.Add([play](bool match, bool overTile) {
        if (!overTile)
            play(SoundEffectType::TileDrop);
        else
            play(match ? SoundEffectType::TileMatchSuccess : SoundEffectType::TileMatchFail);
    });
}

}  // namespace tessarin
