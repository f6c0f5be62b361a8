#pragma once
// Solving a board as a player would: which free player tile goes onto which
// free game tile, and which of the tile's turn and mirror areas to tap first.
#include <optional>
#include <vector>

#include <string>

#include "engine/scene/Object.h"

namespace tessarin {

class GameBoardController;
class GameTile;
class Hotspot;
class Matrix;
class PlayerTile;

class TilePlanner {
public:
    struct Move {
        Ref<PlayerTile> player;
        Ref<GameTile> game;
        // The areas to tap, in order, before the tile fits the game tile as it lies.
        std::vector<Ref<Hotspot>> taps;
    };

    // Every free player tile paired with a free game tile, fewest taps in all.
    // Pairing greedily can strand a tile whose only fit another tile took, so
    // every assignment is weighed (five tiles at most). Empty when there is
    // no free tile or no assignment works.
    // With `everyTile`, matched tiles are paired too, as if all lay free: where
    // each belongs when the tiles matched so far leave the others nowhere to go.
    static std::vector<Move> Plan(GameBoardController& board, bool everyTile = false);
    // What to do first: a move that needs no taps if there is one.
    static std::optional<Move> Next(const std::vector<Move>& plan);

    // The fewest taps (by their kind: the area's name) that make `holes` fit
    // `gems`, using only the kinds of area offered; nullopt when none do.
    enum class Tap { MirrorRows, MirrorColumns, Clockwise, CounterClockwise };
    static std::optional<std::vector<Tap>> Taps(const Matrix& holes, const Matrix& gems,
                                                const std::vector<Tap>& offered);
    static std::optional<Tap> TapOfArea(const std::string& areaName);
};

}  // namespace tessarin
