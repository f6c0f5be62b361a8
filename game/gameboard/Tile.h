#pragma once
// A tile on the board: its pattern (node and link matrices), its visual set,
// the graphics and physics models built from them, and its match state.

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/patterns/CyclesData.h"
#include "game/patterns/IMatrixGenerationStrategy.h"
#include "game/patterns/Matrix.h"

namespace tessarin {

class TileVariant;

class Tile : public Component {
public:
    enum class FlipDirection { Horizontally = 0, Vertically = 1 };
    enum class RotationDirection { Clockwise = 0, CounterClockwise = 1 };

    Matrix& NodeMatrix() { return _nodeMatrix; }
    const Matrix& NodeMatrix() const { return _nodeMatrix; }
    void SetNodeMatrix(Matrix matrix) { _nodeMatrix = std::move(matrix); }
    Matrix& LinkMatrix() { return _linkMatrix; }
    const Matrix& LinkMatrix() const { return _linkMatrix; }
    void SetLinkMatrix(Matrix matrix) { _linkMatrix = std::move(matrix); }

    Event<> OnFlip;
    Event<> OnRotate;
    Event<bool, bool> OnTryMatch;  // (match, overTile)

    std::int32_t Index = 0;
    std::int32_t Gems() const { return _gems; }
    bool IsMatched = false;
    Ref<Tile> MatchedTile;
    std::vector<tessarin::CyclesData> CyclesData;

    // The collision layer of the tile's objects.
    virtual int Layer() const = 0;

    void InitializeTile(IMatrixGenerationStrategy& strategy, std::int32_t level);
    void InitializeAsFull(std::int32_t level);
    void CopyMatricesFromAnotherTile(const Tile& tile);
    // Rebuilds both models; with no variant, the one of the last Generate.
    void Generate(std::shared_ptr<const TileVariant> variant = nullptr);
    void DeleteChildren();
    void Rotate(RotationDirection direction, bool emitEvent);
    void Flip(FlipDirection direction, bool emitEvent);
    void TryMatch(bool match, bool overTile) { OnTryMatch.Invoke(match, overTile); }
    void CountGems();

    const std::shared_ptr<const TileVariant>& Variant() const { return _variant; }
    const Ref<GameObject>& GraphicsTransform() const { return _graphicsTransform; }
    const Ref<GameObject>& PhysicsTransform() const { return _physicsTransform; }

protected:
    // Each builds one new child object of the tile from the current pattern and returns it.
    virtual Ref<GameObject> BuildGraphicsModel(const std::shared_ptr<const TileVariant>& variant) = 0;
    virtual Ref<GameObject> BuildPhysicsModel(const std::shared_ptr<const TileVariant>& variant) = 0;

private:
    void TurnGraphics(const glm::vec3& axis, float degrees);

    Matrix _nodeMatrix;
    Matrix _linkMatrix;
    std::shared_ptr<const TileVariant> _variant;
    Ref<GameObject> _graphicsTransform;
    Ref<GameObject> _physicsTransform;
    std::int32_t _gems = 0;
};

// Sets the layer of an object and of everything below it, depth first.
void SetLayerRecursively(GameObject& object, int layer);

}  // namespace tessarin
