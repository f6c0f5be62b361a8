/*
 * Picks one planned move, charges for it once per player tile and marks it on the board for a
 * limited time. Next works out the hint and its cost without charging; Show charges and records
 * the state of both tiles. Update ends the hint when that state changes, time runs out or the
 * board closes, and also keeps the button's label current. LateUpdate places or hides the markers
 * from whatever hint is left. The plan is cached and remade only when the board watch reports a
 * change.
 */
#include "game/gameboard/TileHint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TileMarker.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/KeyCodes.h"

namespace tessarin {
namespace {

const Color kHint{0.36f, 0.95f, 0.78f, 1.0f};
constexpr float kPulsesPerSecond = 2.0f;

template <typename T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return item &&
           std::any_of(list.begin(), list.end(), [item](const Ref<T>& entry) { return entry.Get() == item; });
}

}  // namespace

// One point for the tile plus one per gem: a game tile with 4 gems gives 5.
int TileHint::Points(const GameTile& game) {
    return 1 + game.Gems();
}

void TileHint::Start() {
    _tileRing = TileMarker::Ring(kTileRingName, kHint);
    _gameRing = TileMarker::Ring(kGameRingName, kHint);
    _tapPatch = TileMarker::Patch(kTapPatchName, kHint);
    if (_button) _button->OnClick.Add([this] { Show(); });
}

std::optional<TileHint::Hint> TileHint::Next() {
    if (!GameManager::HasInstance()) return std::nullopt;
    if (_board.Changed()) {
        auto& board = GameManager::GameBoard();
        _plan = TilePlanner::Plan(board);
        if (_plan.empty()) {
            // The tiles matched so far strand the others: show a matched tile
            // that belongs elsewhere. One that fits a free game tile as it lies
            // is carried straight there; another comes off first.
            for (auto& move : TilePlanner::Plan(board, true))
                if (move.player->IsMatched && move.player->MatchedTile.Get() != move.game.Get())
                    _plan.push_back(move);
            // Moves that need no tap and lead to a free game tile come first; the stable sort
            // keeps the planner's order within each group.
            std::stable_sort(_plan.begin(), _plan.end(),
                             [](const TilePlanner::Move& a, const TilePlanner::Move& b) {
                                 const auto direct = [](const TilePlanner::Move& m) {
                                     return m.taps.empty() && !m.game->IsMatched;
                                 };
                                 return direct(a) && !direct(b);
                             });
            // With a single move left, neither the search for paid tiles nor TilePlanner::Next can
            // choose a different one.
            if (_plan.size() > 1) _plan.resize(1);
        }
    }
    if (_plan.empty()) return std::nullopt;
    // A tile already paid for goes on being shown until it is placed, so one
    // tile's taps, one hint at a time, cost one tile's points.
    std::optional<TilePlanner::Move> move;
    // Among paid tiles the one needing the fewest taps wins, and a tie keeps the earlier move.
    for (const auto& planned : _plan)
        if (Contains(_paid, planned.player.Get()) && (!move || planned.taps.size() < move->taps.size()))
            move = planned;
    if (!move) move = TilePlanner::Next(_plan);
    if (!move || !move->player || !move->game) return std::nullopt;
    // Only the first tap is shown; the later ones come with later hints, once the board has
    // changed.
    Hint hint{move->player, move->game, move->taps.empty() ? nullptr : move->taps.front(), 0};
    if (!Contains(_paid, hint.tile.Get())) hint.cost = Points(*hint.game);
    return hint;
}

void TileHint::Show() {
    if (!_keyboard || !_keyboard->BoardTakesInput()) return;
    auto hint = Next();
    if (!hint) return;
    // The cost is 0 for a tile already in the paid list, so repeated requests neither add to the
    // penalty nor list it twice.
    if (hint->cost > 0) {
        GameManager::Instance().HintPenalty += hint->cost;
        _paid.push_back(hint->tile);
    }
    _current = hint;
    // Update compares the tile with this pattern, so a turn that alters the cells ends the hint,
    // while one that maps the pattern onto itself does not.
    _currentPattern = hint->tile->NodeMatrix();
    // Tells a hint that never had a tap from one whose hotspot has since gone; both have an empty
    // tap.
    _withTap = hint->tap != nullptr;
    _tileWasMatched = hint->tile->IsMatched;
    _gameWasMatched = hint->game->IsMatched;
    _left = _duration;
    _shownFor = 0.0f;
    _keyboard->Follow(*hint->tile);
}

void TileHint::Update() {
    if (!GameManager::HasInstance()) return;
    // Tiles no longer on the board leave the paid list before Show or Next can read it.
    auto& board = GameManager::GameBoard();
    // A new level: its tiles owe nothing.
    std::erase_if(
        _paid, [&board](const Ref<PlayerTile>& tile) { return !Contains(board.PlayerTiles(), tile.Get()); });

    const bool open = _keyboard && _keyboard->BoardTakesInput();
    if (open && (Input::GetKeyDown(KeyCodes::H) || Input::GetPadButtonDown(PadButton::Back))) Show();

    // A game tile ends the hint only by going from free to matched; the player tile ends it by
    // changing either way. This matters for hints on matched tiles, which may have to come off
    // first.
    if (_current) {
        _left -= Time::DeltaTime();
        _shownFor += Time::DeltaTime();
        const Hint& hint = *_current;
        // Done once its time is up, or once the player acted on that tile.
        const bool stale = !hint.tile || !hint.game || (hint.game->IsMatched && !_gameWasMatched) ||
                           hint.tile->IsMatched != _tileWasMatched ||
                           !Contains(board.PlayerTiles(), hint.tile.Get()) ||
                           hint.tile->NodeMatrix() != _currentPattern || (_withTap && !hint.tap);
        if (_left <= 0.0f || stale || !open) _current.reset();
    }

    if (!_button || !_label) return;
    // Asking every frame is affordable because the plan is cached. While the board is closed there
    // is no hint, so the button is disabled and the label is plain "Hint".
    const auto next = open ? Next() : std::nullopt;
    _button->Interactable = next.has_value();
    std::string label = "Hint";
    // A cost of 5 reads "Hint  -5", and a paid tile reads "Hint  free".
    if (next) label += next->cost > 0 ? "  -" + std::to_string(next->cost) : "  free";
    if (label != _lastLabel) {
        _label->SetText(label);
        _lastLabel = label;
    }
}

void TileHint::LateUpdate() {
    if (!_tileRing || !_gameRing || !_tapPatch) return;
    if (!_current || !_current->tile || !_current->game) {
        TileMarker::Hide(*_tileRing);
        TileMarker::Hide(*_gameRing);
        TileMarker::Hide(*_tapPatch);
        return;
    }
    // Starts at 1, falls to 0 after 0.25 seconds and is back at 1 after 0.5. The patch therefore
    // swings between 0.95 and 0.45 and never fades out fully, while the rings stay at 0.9.
    const float pulse = 0.5f + 0.5f * std::cos(_shownFor * kPulsesPerSecond * 6.2831853f);
    const Hint& hint = *_current;
    TileMarker::Around(*_tileRing, *hint.tile, hint.tile->GetTransform().Position(), 0.9f);
    TileMarker::Around(*_gameRing, *hint.game, hint.game->GetTransform().Position(), 0.9f);
    if (hint.tap)
        TileMarker::Over(*_tapPatch, *hint.tap, 0.45f + 0.5f * pulse);
    else
        TileMarker::Hide(*_tapPatch);
}

}  // namespace tessarin
