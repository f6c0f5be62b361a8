// The automatic player's solver on real boards: the taps it plans, made
// through the tiles' own areas, leave every player tile fitting its own game tile.
#include <gtest/gtest.h>

#include <set>

#include "game/gameboard/Hotspot.h"
#include "game/gameboard/TilePlanner.h"
#include "support/BoardScene.h"

namespace tessarin {
namespace {

// Adds nothing to the board fixture; it gives these tests a suite name of their own.
class TilePlannerTest : public BoardScene {};

// Lets a pattern be written as it looks, row by row, while the matrix is addressed as (x, y). The
// width comes from the first row, so there must be at least one row and all must be equally long.
// {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}} sets (0, 0), (1, 0) and (1, 1).
Matrix Pattern(std::initializer_list<std::initializer_list<int>> rows) {
    Matrix m(static_cast<std::int32_t>(rows.begin()->size()), static_cast<std::int32_t>(rows.size()));
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (int value : row) m(x++, y) = value;
        ++y;
    }
    return m;
}

TEST_F(TilePlannerTest, TapsUndoTurnsAndMirrorsWithTheAreasOffered) {
    using Tap = TilePlanner::Tap;
    // A corner, the edge cell next to it and the centre. Mirroring moves the edge cell to the
    // other side of its corner, and no quarter turn can do that.
    const Matrix gems = Pattern({{1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    Matrix turned = gems;
    turned.RotateRight();
    Matrix mirrored = gems;
    mirrored.FlipHorizontally();
    const std::vector<Tap> all{Tap::MirrorRows, Tap::MirrorColumns, Tap::Clockwise, Tap::CounterClockwise};
    const struct {
        // A reference, so the three patterns above have to outlive the table.
        const Matrix& holes;
        std::vector<Tap> offered;
        // Zero means the tile fits as it lies; an empty value means that no sequence of the
        // offered taps makes it fit.
        std::optional<std::size_t> taps;
    } cases[] = {
        {gems, {}, 0},
        {turned, all, 1},               // one counter-clockwise turn
        {turned, {Tap::Clockwise}, 3},  // or three the other way
        {turned, {}, std::nullopt},     // no areas: as it lies or never
        {mirrored, all, 1},
        {mirrored, {Tap::Clockwise}, std::nullopt},  // turns alone never mirror this shape
    };
    for (const auto& c : cases) {
        const auto taps = TilePlanner::Taps(c.holes, gems, c.offered);
        ASSERT_EQ(taps.has_value(), c.taps.has_value());
        if (!taps) continue;
        EXPECT_EQ(taps->size(), *c.taps);
        Matrix holes = c.holes;
        // The table gives only the number of taps, so the sequence is replayed on a copy to prove
        // that it works. Order counts, since a turn followed by a mirror differs from the mirror
        // followed by the turn.
        for (const Tap tap : *taps) {
            if (tap == Tap::MirrorRows) holes.FlipVertically();
            if (tap == Tap::MirrorColumns) holes.FlipHorizontally();
            if (tap == Tap::Clockwise) holes.RotateRight();
            if (tap == Tap::CounterClockwise) holes.RotateLeft();
        }
        EXPECT_TRUE(PlayerTile::Fits(holes, gems));
    }
}

TEST_F(TilePlannerTest, PlannedTapsOnTurnedAndMirroredBoardsMakeEveryTileFit) {
    UserPreferences::SetFlipRuleEnabled(true);
    UserPreferences::SetRotateRuleEnabled(true);
    UserPreferences::SetExtraHolesRuleEnabled(true);
    record->Nodes = AnimationCurve::Constant(1, 100, 4);
    ProgressManager::Initialize(record);
    int taps = 0;
    for (int level = 0; level < 12; ++level) {
        // A fixed seed per level, 100 to 111, deals the same twelve boards on each run.
        Random::Seed(100 + static_cast<std::uint64_t>(level));
        manager->InitializeGamePlay();
        // The new areas need a frame to find their tiles before their clicks can be used.
        Frames(1);
        const auto plan = TilePlanner::Plan(*board);
        ASSERT_EQ(plan.size(), 5u);
        // Collects addresses, so two moves that share a game tile would leave fewer than five
        // entries.
        std::set<const GameTile*> games;
        for (const auto& move : plan) {
            games.insert(move.game.Get());
            for (const auto& area : move.taps) area->OnClick.Invoke();  // the wiring a tap runs
            taps += static_cast<int>(move.taps.size());
            // Checked only after all taps of the move, since each tap turns or mirrors the tile's
            // own pattern.
            EXPECT_TRUE(move.player->MatchesWith(*move.game)) << "level " << level;
        }
        EXPECT_EQ(games.size(), 5u) << "each game tile once";
    }
    // Without this the test could pass on boards where each tile already fitted as dealt.
    EXPECT_GT(taps, 0) << "the rules turned or mirrored something";
}

TEST_F(TilePlannerTest, PairingLeavesNoTileStrandedWhereGreedyWould) {
    RulesOff();
    ProgressManager::Initialize(record);
    Frames(1);
    auto& games = board->GameTiles();
    auto& players = board->PlayerTiles();
    // Player 0 fits game tiles 0 and 1; player 1 fits only game tile 0. The
    // rest pair one to one. Greedy in board order would give game 0 to player 0.
    const Matrix small = Pattern({{1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const Matrix wide = Pattern({{1, 1, 0}, {0, 0, 0}, {0, 0, 0}});
    // Only the patterns are replaced and no models are rebuilt; the plan is made from the
    // patterns.
    games[0]->SetNodeMatrix(small);
    games[1]->SetNodeMatrix(wide);
    players[0]->SetNodeMatrix(wide);
    players[1]->SetNodeMatrix(small);
    for (std::size_t i = 2; i < 5; ++i) {
        Matrix own(3, 3);
        // Tiles 2, 3 and 4 get a single cell in column 0, 1 or 2 of the last row. The first two
        // pairs use only the first row, so each of these three fits its own partner and nothing
        // else.
        own(static_cast<std::int32_t>(i - 2), 2) = 1;
        games[i]->SetNodeMatrix(own);
        players[i]->SetNodeMatrix(own);
    }
    const auto plan = TilePlanner::Plan(*board);
    ASSERT_EQ(plan.size(), 5u);
    for (const auto& move : plan) {
        EXPECT_TRUE(move.taps.empty());
        EXPECT_TRUE(move.player->MatchesWith(*move.game));
        // Moves are recognised by their player tile, so the plan may list them in any order.
        if (move.player == players[0]) {
            EXPECT_EQ(move.game, games[1]);
        }
        if (move.player == players[1]) {
            EXPECT_EQ(move.game, games[0]);
        }
    }
}

}  // namespace
}  // namespace tessarin
