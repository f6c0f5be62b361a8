#pragma once
// Plays a level without a pointer. The arrows (or Tab) move a selection over
// the player tiles; Enter or Space picks the selected one up, the arrows then
// carry it over the game tiles, and Enter or Space drops it there through the
// drag's own drop. Q and E turn the tile as its left and right corners do, Z
// and X mirror it as its side and its top or bottom edges do, each only where
// the level gave the tile that area. Escape puts a carried tile back in its
// slot (which is also how a matched tile is taken off). A game controller does
// the same: the d-pad and A and B through the keys they stand for, the
// shoulder buttons turn, X and Y mirror.
// The selection shows from the first key and hides once the pointer is used.
// S asks to skip the level, where the level allows it.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/TilePlanner.h"

namespace tessarin {

class GameBoardController;
class GameTile;
class PlayerTile;
class Tile;

class KeyboardPlay : public Component {
public:
    // The ring around the selected tile (or, carrying, the game tile under it).
    static constexpr char kRingName[] = "Keyboard Selection";

    // Authored: the board, and the screens over it; while any of them is
    // shown the board takes no keys (they are the screens' then).
    Ref<GameBoardController> _board;
    Ref<GameObject> _screens;
    // What S does (asks to skip the level); nothing when unset.
    std::function<void()> _skip;

    // The level is under way and nothing covers the board.
    bool BoardTakesInput() const;

    bool SelectionShown() const { return _shown; }
    const Ref<PlayerTile>& Selected() const { return _selected; }
    // The carried tile's game tile, while one is carried.
    const Ref<GameTile>& Target() const { return _target; }
    bool Carrying() const { return _carrying; }
    // Puts the selection on `tile` if the selection is shown and nothing is carried (the hint's tile).
    void Follow(PlayerTile& tile);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

private:
    enum class Direction { Left, Right, Up, Down };

    // Runs at the input stage, before any component's Update: a carried tile
    // takes Escape before the pause does.
    void ReadKeys();
    bool PointerUsed();
    void Reset();
    std::vector<Ref<Tile>> Candidates() const;
    Ref<Tile> Step(const Ref<Tile>& from, int by) const;
    Ref<Tile> Toward(const Ref<Tile>& from, Direction direction) const;
    void MoveTo(const Ref<Tile>& tile);
    void PickUp();
    void Drop();
    void PutBack();
    void Tap(TilePlanner::Tap tap);
    glm::vec3 Hover() const;
    glm::vec2 ScreenOf(const Tile& tile) const;

    FrameLoop::HookId _hook = 0;
    int _cancel = 0;
    bool _shown = false;
    bool _carrying = false;
    Ref<PlayerTile> _selected;
    Ref<GameTile> _target;
    Ref<GameTile> _cameFrom;  // the game tile the carried tile was matched with
    glm::vec2 _mouse{0.0f};
    bool _mouseKnown = false;
    Ref<GameObject> _ring;
};

}  // namespace tessarin
