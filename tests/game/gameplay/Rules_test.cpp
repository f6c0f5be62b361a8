// The start-of-level rules on real boards.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/gameplay/CreateExtraEmptySquaresAtStart.h"
#include "support/BoardScene.h"

namespace tessarin {
namespace {

// A cell of 0 is closed; any other value is a hole.
int Closed(const Matrix& m) {
    return static_cast<int>(std::count(m.Values().begin(), m.Values().end(), 0));
}

// Cells are given row by row, so in a 3 x 3 grid the second value is (1, 0) and the fourth is (0,
// 1). The list must not be longer than n * n.
Matrix Rows(int n, std::initializer_list<int> cells) {
    Matrix m(n, n);
    int i = 0;
    for (int v : cells) m.Values()[static_cast<std::size_t>(i++)] = v;
    return m;
}

bool SymmetricUnderBothMirrors(const Matrix& m) {
    // Mirroring works in place, so it is done on clones and the tile's own matrix stays as it is.
    Matrix h = m.Clone(), v = m.Clone();
    h.FlipHorizontally();
    v.FlipVertically();
    return h.IsValuesMatch(m.Values()) && v.IsValuesMatch(m.Values());
}

class RulesTest : public BoardScene {};

TEST_F(RulesTest, ShuffleAlwaysMovesAndNeverLeavesAnEqualCopyUnderItsTwin) {
    UserPreferences::SetFlipRuleEnabled(true);
    UserPreferences::SetRotateRuleEnabled(false);
    // Levels 1 to 4 give grid sizes 2 to 5, and the loop below cycles through them, 75 runs for
    // each size.
    record->Nodes = AnimationCurve::Linear(1, 2, 4, 5);
    ProgressManager::Initialize(record);
    for (int level = 0; level < 300; ++level) {
        ProgressManager::SetCurrentLevel(1 + level % 4);
        manager->InitializeGamePlay();
        Frames(1);
        auto& players = board->PlayerTiles();
        auto& games = board->GameTiles();
        bool anyMoved = false;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const glm::vec3 position = players[i]->GetTransform().Position();
            // Exact comparison works because both kinds of tile stand on the same five slots. One
            // tile away from its own index is enough to count as a move.
            if (position.x != games[i]->GetTransform().Position().x) anyMoved = true;
            for (auto& game : games) {
                // Leaves only the game tile in the same slot, the one this player tile would lie
                // under.
                if (game->GetTransform().Position().x != position.x) continue;
                if (players[i]->NodeMatrix().IsValuesMatch(game->NodeMatrix().Values())) {
                    // An equal pair is accepted only if neither mirror changes the pattern, since
                    // flipping cannot make such a tile differ.
                    ASSERT_TRUE(SymmetricUnderBothMirrors(game->NodeMatrix()))
                        << "level " << level << " tile " << i;
                }
            }
        }
        ASSERT_TRUE(anyMoved) << "level " << level;
    }
}

TEST_F(RulesTest, WithoutTheFlipRuleTheShuffleNeverMirrorsATile) {
    RulesOff();
    record->Nodes = AnimationCurve::Constant(1, 100, 3);
    ProgressManager::Initialize(record);
    for (int level = 0; level < 100; ++level) {
        manager->InitializeGamePlay();
        Frames(1);
        // Every player tile is still an exact copy of some game tile, so every level can be won.
        for (auto& player : board->PlayerTiles()) {
            // The shuffle may have put the copy in any slot, so all the game tiles are searched. A
            // mirrored tile that equals none of them fails.
            bool copy = false;
            for (auto& game : board->GameTiles())
                copy |= player->NodeMatrix().IsValuesMatch(game->NodeMatrix().Values());
            ASSERT_TRUE(copy) << "level " << level;
        }
    }
}

class ExtraHolesTest : public BoardScene {
protected:
    void SetUp() override {
        BoardScene::SetUp();
        // With the rules off, the level start leaves the tiles unpunched and unturned, and each
        // test then runs the rule by hand on patterns it knows.
        RulesOff();
        record->TilesWithExtraHoles = AnimationCurve::Constant(1, 100, 5);  // all five tiles
        ProgressManager::Initialize(record);
    }
    void Patterns(std::initializer_list<Matrix> patterns) {
        std::size_t i = 0;
        // Cloned so that tiles given the same pattern do not share cells, and holes punched in one
        // stay out of the others.
        for (const Matrix& pattern : patterns) board->PlayerTiles()[i++]->SetNodeMatrix(pattern.Clone());
    }
    // Refers to the tile's live matrix, so it shows what the rule has done to it.
    Matrix& Holes(std::size_t i) { return board->PlayerTiles()[i]->NodeMatrix(); }
};

TEST_F(ExtraHolesTest, ProbabilityZeroPunchesExactlyOneHoleBesideAnExistingOne) {
    record->ExtraEmptyProbability = 0.0f;
    const Matrix corner = Rows(3, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    Patterns({corner, corner, corner, corner, corner});
    CreateExtraEmptySquaresAtStart().StartExecution();
    for (std::size_t i = 0; i < 5; ++i) {
        // The corner pattern starts with 8 closed cells, so 7 means that one was punched. Even at
        // probability 0 a chosen tile gains a hole.
        EXPECT_EQ(Closed(Holes(i)), 7);
        EXPECT_TRUE(Holes(i)(1, 0) != 0 || Holes(i)(0, 1) != 0) << "the new hole touches the old one";
    }
}

TEST_F(ExtraHolesTest, ProbabilityOnePunchesEveryCandidate) {
    record->ExtraEmptyProbability = 1.0f;
    const Matrix middle = Rows(3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    Patterns({middle, middle, middle, middle, middle});
    CreateExtraEmptySquaresAtStart().StartExecution();
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(Holes(i).IsValuesMatch(Rows(3, {0, 1, 0, 1, 1, 1, 0, 1, 0}).Values()))
            << "the four edge neighbours, never the corners";
}

TEST_F(ExtraHolesTest, AFullTileMakesTheOthersKeepAClosedCell) {
    record->ExtraEmptyProbability = 1.0f;
    const Matrix full = Rows(2, {1, 1, 1, 1});
    const Matrix oneClosed = Rows(2, {1, 1, 1, 0});
    Patterns({full, oneClosed, oneClosed, oneClosed, oneClosed});
    CreateExtraEmptySquaresAtStart().StartExecution();
    EXPECT_EQ(Closed(Holes(0)), 0);
    // One closed cell less the one kept leaves nothing to punch, and a skipped
    // tile leaves the full-tile flag as it was, so every tile keeps its cell.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(Closed(Holes(i)), 1);

    const Matrix twoClosed = Rows(2, {1, 1, 0, 0});
    Patterns({full, twoClosed, twoClosed, twoClosed, twoClosed});
    CreateExtraEmptySquaresAtStart().StartExecution();
    int keptOne = 0;
    // Two closed cells less the one kept leaves one to punch, so a tile under the flag ends with
    // 1. The test counts such tiles because it does not know which one was chosen first.
    for (std::size_t i = 1; i < 5; ++i) keptOne += Closed(Holes(i)) == 1;
    EXPECT_GE(keptOne, 1) << "the first tile chosen after the full one keeps a closed cell";
}

TEST_F(ExtraHolesTest, HolesTouchingNoClosedCellGainNothingButTheTileIsRebuilt) {
    record->ExtraEmptyProbability = 1.0f;
    const Matrix none = Rows(2, {0, 0, 0, 0});
    Patterns({none, none, none, none, none});
    // Taken before the rule runs: a rebuilt tile gets a new graphics object, which shows the
    // rebuild even though no cell changes.
    auto graphics = board->PlayerTiles()[0]->GraphicsTransform();
    CreateExtraEmptySquaresAtStart().StartExecution();
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Closed(Holes(i)), 4);
    EXPECT_NE(board->PlayerTiles()[0]->GraphicsTransform(), graphics) << "rebuilt all the same";
}

TEST_F(ExtraHolesTest, ZeroTilesCanBeChosen) {
    // Unlike the 5 set in the fixture, which covers all the tiles, 0 here leaves the number to a
    // random draw.
    record->TilesWithExtraHoles = AnimationCurve::Constant(1, 100, 0);
    record->ExtraEmptyProbability = 0.0f;
    const Matrix corner = Rows(3, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    int untouchedRuns = 0;
    for (int run = 0; run < 60; ++run) {
        // Set again for each run, since the previous one may have punched the tiles.
        Patterns({corner, corner, corner, corner, corner});
        CreateExtraEmptySquaresAtStart().StartExecution();
        int changed = 0;
        for (std::size_t i = 0; i < 5; ++i) changed += Closed(Holes(i)) != 8;
        if (changed == 0) ++untouchedRuns;
    }
    // The chance that 60 runs all draw something other than 0 is (5/6)^60, about 1 in 56,000, so a
    // false failure is very rare.
    EXPECT_GT(untouchedRuns, 0) << "a draw from [0, 5] comes out 0 about one run in six";
}

}  // namespace
}  // namespace tessarin
