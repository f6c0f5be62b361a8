#pragma once
// A hint for a stuck player: for one unmatched player tile, the game tile it
// belongs on and the next tap it needs (a pulse on that corner or edge), for
// two seconds. When the tiles matched so far leave the others nowhere to go,
// it shows a matched tile that belongs elsewhere, and where. The hint button and the H key (a controller's
// Back) ask for one. A hint gives up that tile's points in this level (the tile and the gems of its game
// tile), once: asking again for the same tile, to see its next tap, costs nothing more. The button states the
// cost of the next hint.
#include <optional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/BoardChangeWatch.h"
#include "game/gameboard/TilePlanner.h"
#include "game/patterns/Matrix.h"

namespace tessarin {

class Button;
class GameTile;
class Hotspot;
class KeyboardPlay;
class PlayerTile;
class Text;

class TileHint : public Component {
public:
    // The markers it shows: rings around the tile and its game tile, a patch over the tap.
    static constexpr char kTileRingName[] = "Hint Tile";
    static constexpr char kGameRingName[] = "Hint Target";
    static constexpr char kTapPatchName[] = "Hint Tap";

    // Authored.
    Ref<KeyboardPlay> _keyboard;  // whether the board takes input; its selection follows the hint
    Ref<Button> _button;
    Ref<Text> _label;
    float _duration = 2.0f;  // seconds of game time

    struct Hint {
        Ref<PlayerTile> tile;
        Ref<GameTile> game;
        Ref<Hotspot> tap;  // null when the tile fits as it lies
        int cost = 0;      // points it takes; 0 once the tile is paid for
    };
    // The hint the next request would show.
    std::optional<Hint> Next();
    // The hint on show.
    const std::optional<Hint>& Current() const { return _current; }
    // Shows the next hint and takes its cost; nothing when the board takes no input or no hint exists.
    void Show();
    // A tile's points: what matching it on that game tile adds to the level's score.
    static int Points(const GameTile& game);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    std::optional<Hint> _current;
    Matrix _currentPattern;  // the hinted tile's pattern when shown: a tap ends the hint
    bool _withTap = false;
    bool _tileWasMatched = false;
    bool _gameWasMatched = false;
    float _left = 0.0f;
    float _shownFor = 0.0f;
    std::vector<Ref<PlayerTile>> _paid;
    // What the plan was made from, so it is made again only when the board changes.
    BoardChangeWatch _board;
    std::vector<TilePlanner::Move> _plan;
    std::string _lastLabel;
    Ref<GameObject> _tileRing;
    Ref<GameObject> _gameRing;
    Ref<GameObject> _tapPatch;
};

}  // namespace tessarin
