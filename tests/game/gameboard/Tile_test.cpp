/*
 * Checks how a tile's pattern, its models and its events stay in step, working on single tiles
 * without a board or input. A pattern is set first, Generate then builds the Graphics and Physics
 * children from it and a variant, and later turns and mirrors change the pattern and, where models
 * exist, rotate them as well. Whether a player tile fits a game tile depends on the two patterns
 * alone, so those checks build no models. Objects replaced by a second Generate are removed at the
 * end of the frame, which is why that test runs one before it looks.
 */
#include "game/gameboard/Tile.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/assets/Assets.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/rendering/TileVariant.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

// Fills an n x n pattern row by row from a flat list. The list must not hold more than n * n
// values, since the index is not checked.
Matrix Rows(int n, std::initializer_list<int> cells) {
    Matrix m(n, n);
    int i = 0;
    for (int v : cells) m.Values()[static_cast<std::size_t>(i++)] = v;
    return m;
}

class TileTest : public EngineTest {
protected:
    Ref<GameTile> NewGameTile() { return GameObject::Create("Game Tile")->AddComponent<GameTile>(); }
    Ref<PlayerTile> NewPlayerTile() { return GameObject::Create("Player Tile")->AddComponent<PlayerTile>(); }
    // Loaded while the fixture is being constructed, which is before SetUp runs, so loading must
    // not depend on anything SetUp prepares.
    std::shared_ptr<const TileVariant> variant = Assets::Load<TileVariant>("Tessarin/TileVariants/Amber");
};

bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-5f));
}

TEST_F(TileTest, TurnsAndMirrorsMovePatternAndGraphicsTogether) {
    auto tile = NewPlayerTile();
    // This shape is unchanged by a half turn, but a quarter turn or a mirror alters it, so the
    // check after the first single turn is the telling one. The tile gets a clone, and this copy
    // stays as the reference.
    const Matrix pattern = Rows(3, {1, 1, 0, 0, 1, 0, 0, 1, 1});
    tile->SetNodeMatrix(pattern.Clone());
    tile->Generate(variant);
    Transform& graphics = tile->GraphicsTransform()->GetTransform();
    int rotations = 0;
    tile->OnRotate.Add([&] { ++rotations; });

    // The second argument asks for the event; the pattern and the models turn either way.
    tile->Rotate(Tile::RotationDirection::Clockwise, true);
    EXPECT_EQ(rotations, 1);
    EXPECT_TRUE(Near(graphics.Rotation() * glm::vec3(1, 0, 0), {0, 0, -1}))
        << "+x turns toward -z: clockwise from above";
    Matrix turned = pattern.Clone();
    turned.RotateRight();
    EXPECT_TRUE(tile->NodeMatrix().IsValuesMatch(turned.Values()));
    // Three more quarter turns complete the circle begun above, so pattern and models must both be
    // back at the start.
    for (int i = 0; i < 3; ++i) tile->Rotate(Tile::RotationDirection::Clockwise, false);
    EXPECT_EQ(rotations, 1) << "no event when not asked";
    EXPECT_TRUE(tile->NodeMatrix().IsValuesMatch(pattern.Values()));
    EXPECT_TRUE(Near(graphics.Rotation() * glm::vec3(1, 0, 0), {1, 0, 0})) << "a full circle";

    tile->Rotate(Tile::RotationDirection::Clockwise, false);
    tile->Rotate(Tile::RotationDirection::CounterClockwise, false);
    EXPECT_TRUE(tile->NodeMatrix().IsValuesMatch(pattern.Values()));

    tile->Flip(Tile::FlipDirection::Horizontally, false);
    EXPECT_TRUE(Near(graphics.Rotation() * glm::vec3(1, 0, 0), {-1, 0, 0}))
        << "half turn about forward mirrors x";
    EXPECT_TRUE(Near(graphics.Rotation() * glm::vec3(0, 0, 1), {0, 0, 1}));
    tile->Flip(Tile::FlipDirection::Horizontally, false);
    EXPECT_TRUE(tile->NodeMatrix().IsValuesMatch(pattern.Values()));
    tile->Flip(Tile::FlipDirection::Vertically, false);
    EXPECT_TRUE(Near(graphics.Rotation() * glm::vec3(0, 0, 1), {0, 0, -1}))
        << "half turn about right mirrors z";
}

// Generate is never called, so there is no graphics object to rotate, and Flip has to manage
// without one and without creating it. The single gem moves from (0, 0) to (1, 0).
TEST_F(TileTest, WithoutGraphicsOnlyThePatternChanges) {
    auto tile = NewGameTile();
    tile->SetNodeMatrix(Rows(2, {1, 0, 0, 0}));
    int flips = 0;
    tile->OnFlip.Add([&] { ++flips; });
    tile->Flip(Tile::FlipDirection::Horizontally, false);
    EXPECT_EQ(flips, 0);
    EXPECT_TRUE(tile->NodeMatrix().IsValuesMatch(Rows(2, {0, 1, 0, 0}).Values()));
    EXPECT_EQ(tile->GetTransform().ChildCount(), 0u);
}

TEST_F(TileTest, MatchesWithWhenEveryGemLiesUnderAHole) {
    auto game = NewGameTile();
    auto player = NewPlayerTile();
    game->SetNodeMatrix(Rows(3, {1, 1, 0, 0, 1, 0, 0, 0, 0}));
    player->CopyMatricesFromAnotherTile(*game);
    EXPECT_TRUE(player->MatchesWith(*game)) << "a copy matches";
    // Edits the live pattern in place. Fitting is one-sided: each gem needs a hole above it, but a
    // hole may lie over nothing.
    player->NodeMatrix()(2, 2) = 1;
    EXPECT_TRUE(player->MatchesWith(*game)) << "extra holes do not matter";
    // The gems stay at (0, 0), (1, 0) and (1, 1) while the holes turn away, so the gem at (0, 0)
    // no longer has a hole above it.
    player->Rotate(Tile::RotationDirection::Clockwise, false);
    EXPECT_FALSE(player->MatchesWith(*game)) << "an unsymmetric pattern turned no longer fits";
    game->SetNodeMatrix(Matrix(3, 3));
    EXPECT_TRUE(player->MatchesWith(*game)) << "no gems: anything fits";
    game->SetNodeMatrix(Rows(2, {0, 0, 0, 1}));
    player->SetNodeMatrix(Rows(2, {0, 0, 0, 0}));
    EXPECT_FALSE(player->MatchesWith(*game));
}

// A window counts when its four cells hold the same chain number. A 3 x 3 block has 2 * 2 = 4 such
// windows and a 3 x 2 block has 2 * 1 = 2, while in {1, 2, 1, 2} the only window mixes two chains
// and gives none.
TEST_F(TileTest, CountGemsCountsTwoByTwoWindowsOfOneChain) {
    const struct {
        Matrix pattern;
        int gems;
    } cases[] = {
        {Rows(2, {1, 1, 1, 1}), 1},
        {Rows(3, {1, 1, 1, 1, 1, 1, 0, 0, 0}), 2},  // 3 x 2 loop block
        {Rows(3, {1, 1, 1, 1, 1, 1, 1, 1, 1}), 4},  // 3 x 3
        {Rows(3, {1, 1, 1, 0, 0, 1, 0, 0, 1}), 0},  // a plain chain
        {Rows(2, {1, 2, 1, 2}), 0},                 // two chains side by side
    };
    for (const auto& c : cases) {
        auto tile = NewGameTile();
        tile->SetNodeMatrix(c.pattern.Clone());
        tile->CountGems();
        EXPECT_EQ(tile->Gems(), c.gems);
    }
    auto full = NewPlayerTile();
    // CountGems is not called on this tile, yet the count is ready once Generate has run.
    full->InitializeAsFull(2);
    full->Generate(variant);
    EXPECT_EQ(full->Gems(), 1);
    EXPECT_EQ(full->LinkMatrix().Width(), 4);
}

TEST_F(TileTest, GenerateReusesItsVariantAndFailsWithNone) {
    auto tile = NewPlayerTile();
    tile->SetNodeMatrix(Rows(2, {1, 0, 0, 0}));
    // With no variant given now or earlier the call has to fail before it builds anything, so the
    // tile is not left half made.
    EXPECT_THROW(tile->Generate(), NullReferenceError);
    EXPECT_EQ(tile->GetTransform().ChildCount(), 0u) << "nothing built";
    tile->Generate(variant);
    auto firstGraphics = tile->GraphicsTransform();
    // Called without an argument, it falls back on the variant from the previous call.
    tile->Generate();
    EXPECT_EQ(tile->Variant(), variant);
    Frames(1);
    // The reference itself was never cleared; it compares equal to null because the object it
    // points to is gone.
    EXPECT_TRUE(firstGraphics == nullptr) << "the old models go at the end of the frame";
    // Graphics and Physics once each. Four children would mean that the old pair had survived.
    EXPECT_EQ(tile->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(tile->GraphicsTransform()->Name(), "Graphics");
    EXPECT_EQ(tile->PhysicsTransform()->Name(), "Physics");
    // The layer has to reach the children too, since pointer input can be limited to layers by
    // name.
    EXPECT_EQ(tile->GraphicsTransform()->Layer(), LayerMask::NameToLayer("PlayerTile"))
        << "layer set below the tile";
}

}  // namespace
}  // namespace tessarin
