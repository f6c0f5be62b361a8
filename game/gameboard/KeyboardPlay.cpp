/*
 * Lets keys and pad buttons play the board by standing in for a finger: ReadKeys runs in the input
 * stage, moves a selection and sends the pointer events a press, tap or drag would send, so tiles
 * react through their usual handlers. _carrying decides what the keys mean: without it they walk
 * the player tiles through _selected, with it they walk the game tiles through _target while the
 * player tile hovers above. PickUp sets it; Drop, PutBack and Reset clear it. LateUpdate draws the
 * ring from that state.
 */
#include "game/gameboard/KeyboardPlay.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/gameboard/Configuration.h"
#include "game/gameboard/Draggable.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TileMarker.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/KeyCodes.h"

namespace tessarin {
namespace {

const Color kSelection{1.0f, 0.86f, 0.35f, 0.95f};

// The mouse must travel this far (pixels) to count as taken up again.
constexpr float kMouseTravel = 6.0f;

Ref<Draggable> CentreOf(const PlayerTile& tile) {
    return tile.Owner().GetComponentInChildren<Draggable>();
}

template <typename T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    // Compares identity, not content, and a null item is in no list.
    return item &&
           std::any_of(list.begin(), list.end(), [item](const Ref<T>& entry) { return entry.Get() == item; });
}

}  // namespace

void KeyboardPlay::OnEnable() {
    _hook = FrameLoop::AddHook(FrameStage::Input, [this] {
        try {
            ReadKeys();
        } catch (const std::exception& failure) {
            // Once: the level goes on with the pointer only.
            Log::Exception(failure, "keyboard play");
            SetEnabled(false);
        }
    });
    // Escape puts a carried tile back before any panel or the pause sees the key.
    _cancel = EventSystem::AddCancelHandler(EventSystem::CancelStage::BeforePanels, [this] {
        // False leaves the key to the panels and the pause when nothing is carried.
        if (!_carrying) return false;
        PutBack();
        return true;
    });
}

void KeyboardPlay::OnDisable() {
    FrameLoop::RemoveHook(_hook);
    _hook = 0;
    EventSystem::RemoveCancelHandler(_cancel);
    _cancel = 0;
    if (_ring) TileMarker::Hide(*_ring);
}

void KeyboardPlay::Start() {
    _ring = TileMarker::Ring(kRingName, kSelection);
}

bool KeyboardPlay::BoardTakesInput() const {
    if (!_board || !GameManager::HasInstance() || GameManager::CurrentGameState() != GameState::InProgress)
        return false;
    // One active direct child of _screens is enough to block the board. Without _screens only the
    // game state counts.
    if (_screens) {
        const Transform& screens = _screens->GetTransform();
        for (std::size_t i = 0; i < screens.ChildCount(); ++i)
            if (screens.GetChild(i).Owner().ActiveSelf()) return false;
    }
    return true;
}

// Screen y grows upwards here, which Step's sorting and Toward's axes rely on. When ReadKeys is
// the caller, a missing camera ends keyboard play through the hook's catch.
glm::vec2 KeyboardPlay::ScreenOf(const Tile& tile) const {
    const auto camera = Camera::Main();
    if (!camera) throw NullReferenceError("keyboard play needs the main camera");
    return glm::vec2(camera->WorldToScreenPoint(tile.GetTransform().Position()));
}

// The carrying state picks the row, so Step and Toward serve both choosing a tile and choosing
// where to drop it.
std::vector<Ref<Tile>> KeyboardPlay::Candidates() const {
    std::vector<Ref<Tile>> tiles;
    if (_carrying) {
        for (const auto& tile : _board->GameTiles())
            if (tile) tiles.emplace_back(tile.Get());
    } else {
        for (const auto& tile : _board->PlayerTiles())
            if (tile) tiles.emplace_back(tile.Get());
    }
    return tiles;
}

// Reading order: rows from the top of the screen, left to right within a row.
Ref<Tile> KeyboardPlay::Step(const Ref<Tile>& from, int by) const {
    auto tiles = Candidates();
    if (tiles.empty()) return nullptr;
    std::stable_sort(tiles.begin(), tiles.end(), [this](const Ref<Tile>& a, const Ref<Tile>& b) {
        const glm::vec2 pa = ScreenOf(*a), pb = ScreenOf(*b);
        // Heights within 8 pixels count as one row: tiles at y 300 and 295 are ordered by x, while
        // one at 280 comes after both.
        if (std::abs(pa.y - pb.y) > 8.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    const auto at = std::find(tiles.begin(), tiles.end(), from);
    // A null or vanished starting tile enters the list at its first tile going forward, at its
    // last going back.
    if (at == tiles.end()) return by >= 0 ? tiles.front() : tiles.back();
    const auto count = static_cast<std::ptrdiff_t>(tiles.size());
    // The remainder of a negative number is negative, so count is added before the second one:
    // from index 0 of 5, a step of -1 gives -1, then 4.
    const std::ptrdiff_t next = (((at - tiles.begin()) + by) % count + count) % count;
    return tiles[static_cast<std::size_t>(next)];
}

// The nearest tile on screen in that direction, off-axis distance counting double.
Ref<Tile> KeyboardPlay::Toward(const Ref<Tile>& from, Direction direction) const {
    if (!from) return Step(nullptr, 1);
    const glm::vec2 origin = ScreenOf(*from);
    const glm::vec2 axis = direction == Direction::Left    ? glm::vec2(-1, 0)
                           : direction == Direction::Right ? glm::vec2(1, 0)
                           : direction == Direction::Up    ? glm::vec2(0, 1)
                                                           : glm::vec2(0, -1);
    Ref<Tile> best;
    float bestScore = std::numeric_limits<float>::infinity();
    for (const auto& tile : Candidates()) {
        if (tile == from) continue;
        const glm::vec2 d = ScreenOf(*tile) - origin;
        // These are the distances along the direction and to its side. Going right, a tile 100
        // across and 10 up scores 120 and beats one 60 across and 50 up, which scores 160.
        const float along = d.x * axis.x + d.y * axis.y;
        const float across = std::abs(d.x * axis.y - d.y * axis.x);
        // Tiles behind or level with the start are no candidates; if none lies ahead, the
        // selection stays where it is.
        if (along < 1.0f) continue;
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = tile;
        }
    }
    return best ? best : from;
}

glm::vec3 KeyboardPlay::Hover() const {
    // Over the game tile at the height a drag gives that depth, so the drop's ray falls on it.
    const glm::vec3 at = _target->GetTransform().Position();
    return {at.x, Configuration::PlayerTileHeightByDepth().Evaluate(at.z), at.z};
}

void KeyboardPlay::MoveTo(const Ref<Tile>& tile) {
    if (!tile) return;
    if (_carrying) {
        // A failed cast leaves _target null, and the next ReadKeys then puts the carried tile
        // back.
        _target = Ref<GameTile>(dynamic_cast<GameTile*>(tile.Get()));
        if (_target) _selected->GetTransform().SetPosition(Hover());
    } else {
        _selected = Ref<PlayerTile>(dynamic_cast<PlayerTile*>(tile.Get()));
    }
}

void KeyboardPlay::Follow(PlayerTile& tile) {
    // A carried tile must stay selected until it is dropped, so following waits for that. It also
    // does nothing while the selection is hidden.
    if (_shown && !_carrying && Contains(_board->PlayerTiles(), &tile)) _selected = &tile;
}

void KeyboardPlay::PickUp() {
    const auto centre = CentreOf(*_selected);
    // Its first frame has not run yet (a tile just rebuilt): the next press will take.
    if (!centre || !centre->Started()) return;
    // Read before the events below, since the start of the drag ends the match. A tile taken off a
    // game tile begins its hover over that same one.
    _cameFrom =
        _selected->IsMatched ? Ref<GameTile>(dynamic_cast<GameTile*>(_selected->MatchedTile.Get())) : nullptr;
    PointerEventData data;
    data.position = data.pressPosition = ScreenOf(*_selected);
    // The centre blinks as under a press, then the drag's own start frees its game tile.
    ExecuteEvents::Execute<IPointerDownHandler>(
        &centre->Owner(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); }, "keyboard press");
    ExecuteEvents::Execute<IBeginDragHandler>(
        &centre->Owner(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); }, "keyboard pick-up");
    // Must be set before MoveTo, which would otherwise treat the game tile as a new player
    // selection.
    _carrying = true;
    Ref<GameTile> start = _cameFrom;
    if (!start) {
        // The free game tile nearest on screen.
        float best = std::numeric_limits<float>::infinity();
        const glm::vec2 from = ScreenOf(*_selected);
        for (const auto& game : _board->GameTiles()) {
            if (!game) continue;
            // The penalty puts matched game tiles behind the free ones: a free one 900 pixels away
            // scores 900, a matched one 50 away 1000050. If all are matched, the nearest is still
            // taken.
            const float distance = glm::length(ScreenOf(*game) - from) + (game->IsMatched ? 1e6f : 0.0f);
            if (distance < best) {
                best = distance;
                start = game;
            }
        }
    }
    MoveTo(Ref<Tile>(start.Get()));
}

void KeyboardPlay::Drop() {
    const auto centre = CentreOf(*_selected);
    // The carry ends before the drop is delivered, so handlers that run during it find nothing
    // carried. It also ends when the tile has no centre to receive the drop.
    _carrying = false;
    _target = nullptr;
    _cameFrom = nullptr;
    if (!centre) return;
    PointerEventData data;
    data.position = ScreenOf(*_selected);
    data.pressPosition = data.position;
    ExecuteEvents::Execute<IEndDragHandler>(
        &centre->Owner(), [&](IEndDragHandler& h) { h.OnEndDrag(data); }, "keyboard drop");
}

// To its slot, as a drag let go over nothing: also how a matched tile is taken off.
void KeyboardPlay::PutBack() {
    // Callers may call this without checking whether a tile is carried.
    if (!_carrying) return;
    if (const auto centre = CentreOf(*_selected))
        _selected->GetTransform().SetPosition(centre->StartPosition());
    Drop();
}

void KeyboardPlay::Tap(TilePlanner::Tap tap) {
    for (const auto& area : _selected->Owner().GetComponentsInChildren<Hotspot>()) {
        // The area's object name decides which move it stands for. The first match is used, and
        // without one the key does nothing. A matched tile's Hotspot refuses the click itself.
        if (TilePlanner::TapOfArea(area->Owner().Name()) != tap) continue;
        // A press and a click on the area, as a finger's tap delivers them.
        PointerEventData data;
        data.position = data.pressPosition = ScreenOf(*_selected);
        GameObject* object = &area->Owner();
        ExecuteEvents::Execute<IPointerDownHandler>(
            object, [&](IPointerDownHandler& h) { h.OnPointerDown(data); }, "keyboard press");
        ExecuteEvents::Execute<IPointerClickHandler>(
            object, [&](IPointerClickHandler& h) { h.OnPointerClick(data); }, "keyboard tap");
        return;
    }
}

bool KeyboardPlay::PointerUsed() {
    bool used = Input::TouchCount() > 0 || Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1);
    if (Input::MousePresent()) {
        const glm::vec2 mouse = Input::MousePosition();
        if (_mouseKnown && glm::length(mouse - _mouse) > kMouseTravel) used = true;
        // The reference point stays put until the pointer counts as used, so slow movement adds
        // up: 4 pixels in one frame and 3 more the same way in the next make 7, over the limit of
        // 6. The first reading only sets the point.
        if (!_mouseKnown || used) _mouse = mouse;
        _mouseKnown = true;
    }
    return used;
}

// Forgets the tiles without sending a drop, since they no longer belong to the board.
void KeyboardPlay::Reset() {
    _carrying = false;
    _selected = nullptr;
    _target = nullptr;
    _cameFrom = nullptr;
}

void KeyboardPlay::ReadKeys() {
    if (!_board) return;
    // A new level cleared the lists (its old tiles go at the end of the frame).
    if (_selected && !Contains(_board->PlayerTiles(), _selected.Get())) Reset();
    // Carrying without a target happens when the board offered no game tile or the target is gone;
    // below this line a carried tile has a target.
    if (_carrying && !_target) PutBack();

    // A screen opened over a level still in progress leaves the tile carried, so play resumes with
    // it once the screen closes.
    if (!BoardTakesInput()) {
        // An ended level takes nothing more; a carried tile goes home.
        if (_carrying && GameManager::HasInstance() &&
            GameManager::CurrentGameState() != GameState::InProgress)
            PutBack();
        return;
    }
    if (PointerUsed()) {
        PutBack();
        // The next key will then only show the selection again, not act on it.
        _shown = false;
        return;
    }

    const bool shift = Input::GetKey(KeyCodes::LeftShift) || Input::GetKey(KeyCodes::RightShift);
    const bool left = Input::GetKeyDown(KeyCodes::Left), right = Input::GetKeyDown(KeyCodes::Right);
    const bool up = Input::GetKeyDown(KeyCodes::Up), down = Input::GetKeyDown(KeyCodes::Down);
    const bool tab = Input::GetKeyDown(KeyCodes::Tab);
    const bool confirm = Input::GetKeyDown(KeyCodes::Return) || Input::GetKeyDown(KeyCodes::KeypadEnter) ||
                         Input::GetKeyDown(KeyCodes::Space);
    const bool counterClockwise =
        Input::GetKeyDown(KeyCodes::Q) || Input::GetPadButtonDown(PadButton::LeftShoulder);
    const bool clockwise =
        Input::GetKeyDown(KeyCodes::E) || Input::GetPadButtonDown(PadButton::RightShoulder);
    const bool mirrorColumns = Input::GetKeyDown(KeyCodes::Z) || Input::GetPadButtonDown(PadButton::X);
    const bool mirrorRows = Input::GetKeyDown(KeyCodes::X) || Input::GetPadButtonDown(PadButton::Y);
    const bool any = left || right || up || down || tab || confirm || counterClockwise || clockwise ||
                     mirrorColumns || mirrorRows;

    // Handled apart from the other keys, so it works even while no selection is shown. The carried
    // tile goes back before the level is skipped.
    if (_skip && Input::GetKeyDown(KeyCodes::S)) {
        PutBack();
        _skip();
        return;
    }
    if (!any) return;
    if (!_shown || !_selected) {
        // The first key only shows where the selection is.
        _shown = true;
        if (!_selected) MoveTo(Step(nullptr, 1));
        return;
    }

    // Taken once for the frame, so several direction keys pressed together all start from this
    // tile and the last one handled wins: with right and up, the result is up's.
    const Ref<Tile> current = _carrying ? Ref<Tile>(_target.Get()) : Ref<Tile>(_selected.Get());
    if (tab) MoveTo(Step(current, shift ? -1 : 1));
    if (left) MoveTo(Toward(current, Direction::Left));
    if (right) MoveTo(Toward(current, Direction::Right));
    if (up) MoveTo(Toward(current, Direction::Up));
    if (down) MoveTo(Toward(current, Direction::Down));
    if (counterClockwise) Tap(TilePlanner::Tap::CounterClockwise);
    if (clockwise) Tap(TilePlanner::Tap::Clockwise);
    if (mirrorColumns) Tap(TilePlanner::Tap::MirrorColumns);
    if (mirrorRows) Tap(TilePlanner::Tap::MirrorRows);
    // Comes last, so a move or turn pressed in the same frame takes effect before the pick-up or
    // drop.
    if (confirm) {
        if (_carrying)
            Drop();
        else
            PickUp();
    }
}

void KeyboardPlay::LateUpdate() {
    if (!_ring) return;
    // Carrying, the tile itself hovers in view; the ring shows where it would land.
    const Ref<Tile> at = _carrying ? Ref<Tile>(_target.Get()) : Ref<Tile>(_selected.Get());
    // Checked again every frame, so the ring goes when a screen covers the board and returns
    // afterwards with the selection unchanged.
    if (_shown && at && BoardTakesInput())
        TileMarker::Around(*_ring, *at, at->GetTransform().Position(), kSelection.a);
    else
        TileMarker::Hide(*_ring);
}

}  // namespace tessarin
