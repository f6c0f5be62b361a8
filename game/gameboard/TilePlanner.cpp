/*
 * Finds which player tile goes onto which game tile and what to tap first, without changing the
 * board. Plan asks Taps for the shortest tap sequence for each pair of tiles, then tries the
 * assignments and keeps the cheapest one that places all the players. Next picks one move from
 * that plan. The result describes the patterns as they lay at the call, so it must be planned
 * again once a tile is turned or matched.
 */
#include "game/gameboard/TilePlanner.h"

#include <algorithm>
#include <deque>

#include "engine/scene/GameObject.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/PlayerTile.h"
#include "game/patterns/Matrix.h"

namespace tessarin {
namespace {

// What each tap does to the tile's pattern (the tile builder wires the areas the same way).
void Apply(Matrix& pattern, TilePlanner::Tap tap) {
    switch (tap) {
        case TilePlanner::Tap::MirrorRows:
            pattern.FlipVertically();
            break;
        case TilePlanner::Tap::MirrorColumns:
            pattern.FlipHorizontally();
            break;
        case TilePlanner::Tap::Clockwise:
            pattern.RotateRight();
            break;
        case TilePlanner::Tap::CounterClockwise:
            pattern.RotateLeft();
            break;
    }
}

}  // namespace

// Opposite edges mirror the same way and two corners share each turn, so eight names give four
// kinds. The match is exact: an area renamed in the tile builder is no longer offered to the
// search.
std::optional<TilePlanner::Tap> TilePlanner::TapOfArea(const std::string& name) {
    if (name == "Flip Top" || name == "Flip Bottom") return Tap::MirrorRows;
    if (name == "Flip Left" || name == "Flip Right") return Tap::MirrorColumns;
    if (name == "Rotate Top Right" || name == "Rotate Bottom Right") return Tap::Clockwise;
    if (name == "Rotate Top Left" || name == "Rotate Bottom Left") return Tap::CounterClockwise;
    return std::nullopt;
}

// Breadth-first search over the orientations reachable from `holes`. Shorter paths leave the queue
// first, so the first fit has the fewest taps. A pattern that already fits gives an empty path,
// which is different from nullopt.
std::optional<std::vector<TilePlanner::Tap>> TilePlanner::Taps(const Matrix& holes, const Matrix& gems,
                                                               const std::vector<Tap>& offered) {
    struct Node {
        Matrix pattern;
        std::vector<Tap> path;
    };
    std::deque<Node> open{{holes, {}}};
    std::vector<Matrix> seen{holes};
    while (!open.empty()) {
        Node node = std::move(open.front());
        open.pop_front();
        if (PlayerTile::Fits(node.pattern, gems)) return node.path;
        for (const Tap tap : offered) {
            Matrix next = node.pattern;
            Apply(next, tap);
            // At most eight orientations: the search ends once they are all seen.
            if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
            // Marked when queued, not when visited, so two paths of equal length cannot queue the
            // same orientation twice. The kind offered earlier wins such a tie.
            seen.push_back(next);
            auto path = node.path;
            path.push_back(tap);
            open.push_back({std::move(next), std::move(path)});
        }
    }
    // The offered kinds can be too few: with the two mirrors alone, a pattern that needs a quarter
    // turn is never reached.
    return std::nullopt;
}

std::vector<TilePlanner::Move> TilePlanner::Plan(GameBoardController& board, bool everyTile) {
    std::vector<Ref<PlayerTile>> players;
    std::vector<Ref<GameTile>> games;
    for (auto& player : board.PlayerTiles())
        if (player && (everyTile || !player->IsMatched)) players.push_back(player);
    for (auto& game : board.GameTiles())
        if (game && (everyTile || !game->IsMatched)) games.push_back(game);
    // Each player tile needs a game tile of its own, so with too few there is no partial plan.
    // Spare game tiles are fine.
    if (players.empty() || games.size() < players.size()) return {};

    // cost[p][g]: the taps that make player tile p fit game tile g, with the areas p has.
    std::vector<std::vector<std::optional<std::vector<Tap>>>> cost(players.size());
    std::vector<std::vector<std::pair<Tap, Ref<Hotspot>>>> areas(players.size());
    for (std::size_t p = 0; p < players.size(); ++p) {
        std::vector<Tap> offered;
        for (const auto& area : players[p]->Owner().GetComponentsInChildren<Hotspot>()) {
            const auto tap = TapOfArea(area->Owner().Name());
            // Two areas of one kind do the same to the pattern, so the first found stands for
            // both. This also makes the lookup at the end give exactly one area per tap.
            if (!tap || std::find(offered.begin(), offered.end(), *tap) != offered.end()) continue;
            offered.push_back(*tap);
            areas[p].emplace_back(*tap, area);
        }
        for (const auto& game : games)
            cost[p].push_back(Taps(players[p]->NodeMatrix(), game->NodeMatrix(), offered));
    }

    // Must start in ascending order: next_permutation stops after the last ordering, so a later
    // start would skip assignments. Player p takes game order[p]; entries past the players are
    // spare. With 3 players and 5 games, each assignment comes up twice, which costs time but
    // changes nothing.
    std::vector<std::size_t> order(games.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::optional<std::vector<std::size_t>> best;
    std::size_t bestCost = 0;
    do {
        std::size_t total = 0;
        bool possible = true;
        for (std::size_t p = 0; p < players.size() && possible; ++p) {
            const auto& taps = cost[p][order[p]];
            possible = taps.has_value();
            if (possible) total += taps->size();
        }
        // Strictly less, so among equal totals the assignment met first stays and the same board
        // gives the same plan.
        if (possible && (!best || total < bestCost)) {
            best = std::vector<std::size_t>(order.begin(),
                                            order.begin() + static_cast<std::ptrdiff_t>(players.size()));
            bestCost = total;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    if (!best) return {};

    std::vector<Move> plan;
    for (std::size_t p = 0; p < players.size(); ++p) {
        Move move{players[p], games[(*best)[p]], {}};
        // Follows the path's order, since turns and mirrors do not commute. An area may appear
        // twice, as when a half turn is made of two clockwise taps.
        for (const Tap tap : *cost[p][(*best)[p]])
            for (const auto& [kind, area] : areas[p])
                if (kind == tap) move.taps.push_back(area);
        plan.push_back(std::move(move));
    }
    return plan;
}

// Among moves with equally few taps, the earliest in the plan is taken.
std::optional<TilePlanner::Move> TilePlanner::Next(const std::vector<Move>& plan) {
    if (plan.empty()) return std::nullopt;
    // Tiles that need no taps go first; they leave the board clearer.
    const auto first = std::min_element(
        plan.begin(), plan.end(), [](const Move& a, const Move& b) { return a.taps.size() < b.taps.size(); });
    return *first;
}

}  // namespace tessarin
