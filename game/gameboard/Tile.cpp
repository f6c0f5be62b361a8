/*
 * Holds a tile's pattern and keeps its models in step with it. The pattern is set first, by a
 * strategy, as full or from another tile; Generate then builds the graphics and physics children
 * from it and counts the gems. Rotate and Flip change the node matrix at once and turn the
 * existing graphics to match, without a rebuild.
 */
#include "game/gameboard/Tile.h"

#include "engine/core/Errors.h"
#include "game/gameboard/TileMotion.h"
#include "game/patterns/CyclesExcessCuter.h"
#include "game/patterns/CyclesFinder.h"

namespace tessarin {

void SetLayerRecursively(GameObject& object, int layer) {
    object.SetLayer(layer);
    Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        SetLayerRecursively(transform.GetChild(i).Owner(), layer);
}

void Tile::InitializeTile(IMatrixGenerationStrategy& strategy, std::int32_t level) {
    auto [nodeMatrix, linkMatrix] = strategy.GenerateMatrices(level);
    // The cycles are found and cut on the local matrices before the tile takes them over by move.
    const auto cycles = CyclesFinder::LookForCycles(Index, nodeMatrix, linkMatrix);
    CyclesExcessCuter::Cut(cycles, nodeMatrix);
    _nodeMatrix = std::move(nodeMatrix);
    _linkMatrix = std::move(linkMatrix);
}

void Tile::InitializeAsFull(std::int32_t level) {
    _nodeMatrix = Matrix(level, level);
    _nodeMatrix.Fill(1);
    // One row and one column per node: level 3 has 9 nodes, so the link matrix is 9 by 9.
    _linkMatrix = Matrix(level * level, level * level);
}

// Brings over the two matrices only; the gem count and models stay as they were until Generate
// runs.
void Tile::CopyMatricesFromAnotherTile(const Tile& tile) {
    _nodeMatrix = tile._nodeMatrix.Clone();
    _linkMatrix = tile._linkMatrix.Clone();
}

void Tile::Generate(std::shared_ptr<const TileVariant> variant) {
    // A call without a variant works only after an earlier Generate has stored one; otherwise it
    // throws before anything is destroyed.
    if (!variant) variant = _variant;
    if (!variant) throw NullReferenceError("the tile has no visual set to build from");
    _variant = variant;
    // The old graphics go at the end of the frame: none of their motion may outlive them.
    if (auto motion = GetComponent<TileMotion>()) motion->Settle();
    if (_graphicsTransform) Destroy(*_graphicsTransform);
    if (_physicsTransform) Destroy(*_physicsTransform);
    _graphicsTransform = BuildGraphicsModel(variant);
    _physicsTransform = BuildPhysicsModel(variant);
    // Must follow both builds, since it reaches only the children that exist at this moment.
    SetLayerRecursively(Owner(), Layer());
    CountGems();
}

// Takes the first child until none is left, so each one must leave the list at once. Destroy,
// which waits for the end of the frame, would keep this loop running forever.
void Tile::DeleteChildren() {
    Transform& transform = GetTransform();
    while (transform.ChildCount() > 0) DestroyImmediate(transform.GetChild(0).Owner());
}

void Tile::Rotate(RotationDirection direction, bool emitEvent) {
    const bool clockwise = direction == RotationDirection::Clockwise;
    if (clockwise)
        _nodeMatrix.RotateRight();
    else
        _nodeMatrix.RotateLeft();
    // The pattern has already turned, so a match test made during the motion uses the final
    // position.
    TurnGraphics({0, 1, 0}, clockwise ? 90.0f : -90.0f);
    if (emitEvent) OnRotate.Invoke();
}

void Tile::Flip(FlipDirection direction, bool emitEvent) {
    if (direction == FlipDirection::Vertically) {
        _nodeMatrix.FlipVertically();
        TurnGraphics({1, 0, 0}, 180.0f);
    } else {
        _nodeMatrix.FlipHorizontally();
        TurnGraphics({0, 0, 1}, 180.0f);
    }
    if (emitEvent) OnFlip.Invoke();
}

void Tile::TurnGraphics(const glm::vec3& axis, float degrees) {
    // Without graphics only the pattern changes, and the next Generate builds from it as turned.
    if (!_graphicsTransform) return;
    // A tile already on screen shows the turn as motion; one still being set up (the level's rules) takes it
    // at once.
    const auto motion = GetComponent<TileMotion>();
    if (motion && motion->Started())
        motion->Turn(axis, degrees);
    else
        _graphicsTransform->GetTransform().Rotate(axis, degrees, Space::World);
}

void Tile::CountGems() {
    std::int32_t gems = 0;
    // A gem is a 2x2 block of one equal non-zero value, counted at its lowest x and y; blocks may
    // overlap. A full 3x3 pattern therefore has 4 gems, and one that is a single cell wide has
    // none. Stopping one short keeps the x + 1 and y + 1 reads in range.
    for (std::int32_t y = 0; y + 1 < _nodeMatrix.Height(); ++y)
        for (std::int32_t x = 0; x + 1 < _nodeMatrix.Width(); ++x) {
            const std::int32_t value = _nodeMatrix(x, y);
            if (value != 0 && _nodeMatrix(x + 1, y) == value && _nodeMatrix(x, y + 1) == value &&
                _nodeMatrix(x + 1, y + 1) == value)
                ++gems;
        }
    _gems = gems;
}

}  // namespace tessarin
