#pragma once
// The first game's guide: it shows a new player the three moves on the board
// itself, one at a time, each gone once the player makes it: a player tile
// and the game tile it fits ("Drag here"), then a corner ("Tap to turn") and
// an edge ("Tap to mirror"). A step whose area the level's tiles lack (that
// rule is off) is skipped. Each step is acted out (a pulse and a fingertip)
// for its first few seconds, then stands still, so an untouched board stops
// redrawing. It takes no input and hides whenever the board
// takes none (a screen over it, the level's end). The first level completed
// with it is stored in the preferences, and no later game shows it.
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/BoardChangeWatch.h"
#include "game/patterns/Matrix.h"

namespace tessarin {

class GameTile;
class Hotspot;
class KeyboardPlay;
class PlayerTile;
class RectTransform;
class Text;
class UIImage;

class FirstSteps : public Component {
public:
    // The markers it shows: rings around the tile and its game tile, a patch over the area to tap.
    static constexpr char kTileRingName[] = "First Steps Tile";
    static constexpr char kGameRingName[] = "First Steps Target";
    static constexpr char kTapPatchName[] = "First Steps Tap";

    enum class Step { Drag, Turn, Mirror };

    // Authored.
    Ref<KeyboardPlay> _keyboard;  // whether the board takes input now
    Ref<RectTransform> _bubble;   // the caption's panel, directly on a canvas, hidden
    Ref<Text> _caption;
    Ref<UIImage> _finger;  // a fingertip, directly on the canvas, hidden: it acts the move out

    struct Pointer {
        Step step = Step::Drag;
        Ref<PlayerTile> tile;
        Ref<GameTile> game;  // the drag's game tile; null for a tap
        Ref<Hotspot> tap;    // the area to tap; null for the drag
    };
    // What is on show now, if anything.
    const std::optional<Pointer>& Current() const { return _current; }
    bool Done(Step step) const { return _done[static_cast<int>(step)]; }
    // False once the preferences say the guide was seen through (or the level it was on was completed).
    bool Active() const { return _active; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Watch();
    std::optional<Pointer> Choose();
    void HideAll();
    void PlaceBubble(glm::vec2 screen, glm::vec2 away);
    void PlaceFinger(glm::vec2 screen, float alpha, float size);

    bool _active = false;
    bool _done[3] = {false, false, false};
    std::optional<Pointer> _current;
    bool _dirty = true;
    float _shownFor = 0.0f;
    std::vector<const void*> _watched;  // the tiles whose events are listened to
    BoardChangeWatch _board;
    std::string _lastCaption;
    Ref<GameObject> _tileRing;
    Ref<GameObject> _gameRing;
    Ref<GameObject> _tapPatch;
};

}  // namespace tessarin
