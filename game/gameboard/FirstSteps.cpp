#include "game/gameboard/FirstSteps.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/gameboard/GameBoardController.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/Hotspot.h"
#include "game/gameboard/KeyboardPlay.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TileMarker.h"
#include "game/gameboard/TilePlanner.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {
namespace {

// Warm, apart from the hint's green and the keyboard's ring.
const Color kGuide{1.0f, 0.80f, 0.36f, 1.0f};
constexpr float kPulsesPerSecond = 1.2f;
// The board fades in over its first second; the guide waits for it.
constexpr float kFirstShowing = 1.0f;
constexpr float kFingerCycle = 1.8f;
// Each step is acted out twice, then stands still (its ring, patch and caption stay): every frame that
// changes redraws the whole board, which a slow GPU pays dearly for. The last pulse fades out.
constexpr float kLivelySeconds = 2.0f * kFingerCycle;
constexpr float kSettleSeconds = 0.6f;

using Tap = TilePlanner::Tap;

bool IsKind(FirstSteps::Step step, Tap tap) {
    const bool turn = tap == Tap::Clockwise || tap == Tap::CounterClockwise;
    return step == FirstSteps::Step::Turn ? turn : !turn;
}

std::optional<Tap> TapOf(const Hotspot& area) {
    return TilePlanner::TapOfArea(area.Owner().Name());
}

glm::vec2 ScreenOf(const Camera& camera, glm::vec3 world) {
    return glm::vec2(camera.WorldToScreenPoint(world));
}

glm::vec2 Direction(glm::vec2 from, glm::vec2 to) {
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    return length > 1e-3f ? d / length : glm::vec2(0.0f, 1.0f);
}

}  // namespace

void FirstSteps::Start() {
    _active = !UserPreferences::FirstStepsDone();
    if (!_active || !GameManager::HasInstance()) return;
    _tileRing = TileMarker::Ring(kTileRingName, kGuide);
    _gameRing = TileMarker::Ring(kGameRingName, kGuide);
    _tapPatch = TileMarker::Patch(kTapPatchName, kGuide);
    const Ref<FirstSteps> self = this;
    auto& manager = GameManager::Instance();
    manager.OnLevelStarted.Add([self] {
        if (self) self->Watch();
    });
    // The first completed level ends the guide for good, shown through or not.
    manager.OnLevelCompleted.Add([self] {
        if (!self || !self->_active) return;
        UserPreferences::SetFirstStepsDone(true);
        self->_active = false;
        self->_current.reset();
        self->HideAll();
    });
    if (GameManager::CurrentGameState() == GameState::InProgress) Watch();
}

// A new level's tiles: each move the player makes on them counts.
void FirstSteps::Watch() {
    _dirty = true;
    _shownFor = -kFirstShowing;
    if (!GameManager::HasInstance()) return;
    const Ref<FirstSteps> self = this;
    const auto mark = [self](Step step) {
        if (!self) return;
        self->_done[static_cast<int>(step)] = true;
        self->_dirty = true;
    };
    for (const auto& tile : GameManager::GameBoard().PlayerTiles()) {
        if (!tile) continue;
        tile->OnRotate.Add([mark] { mark(Step::Turn); });
        tile->OnFlip.Add([mark] { mark(Step::Mirror); });
        tile->OnTryMatch.Add([mark](bool match, bool) {
            if (match) mark(Step::Drag);
        });
    }
}

std::optional<FirstSteps::Pointer> FirstSteps::Choose() {
    auto& board = GameManager::GameBoard();
    const auto camera = Camera::Main();
    if (!camera) return std::nullopt;
    const auto plan = TilePlanner::Plan(board);
    // Where the game tiles lie on screen: a caption by a corner or an edge goes toward them, into the gap.
    glm::vec2 gameRow(0.0f);
    int games = 0;
    for (const auto& game : board.GameTiles())
        if (game) {
            gameRow += ScreenOf(*camera, game->GetTransform().Position());
            ++games;
        }
    if (games > 0) gameRow /= static_cast<float>(games);

    for (const Step step : {Step::Drag, Step::Turn, Step::Mirror}) {
        if (Done(step)) continue;
        if (step == Step::Drag) {
            // Only a tile that fits as it lies: the drag itself must succeed.
            for (const auto& move : plan)
                if (move.player && move.game && move.taps.empty() && !move.player->IsMatched &&
                    !move.game->IsMatched)
                    return Pointer{step, move.player, move.game, nullptr};
            continue;
        }
        // A tap the plan needs first, else one it needs later, else any such area of a free tile.
        Ref<PlayerTile> tile;
        std::optional<Tap> kind;
        for (int pass = 0; pass < 2 && !tile; ++pass)
            for (const auto& move : plan) {
                if (!move.player || move.player->IsMatched || move.taps.empty()) continue;
                const auto first = move.taps.front() ? TapOf(*move.taps.front()) : std::nullopt;
                if (pass == 0 && first && IsKind(step, *first)) {
                    tile = move.player;
                    kind = first;
                    break;
                }
                if (pass == 1)
                    for (const auto& tap : move.taps)
                        if (const auto k = tap ? TapOf(*tap) : std::nullopt; k && IsKind(step, *k)) {
                            tile = move.player;
                            kind = k;
                            break;
                        }
                if (tile) break;
            }
        std::vector<Ref<PlayerTile>> candidates;
        if (tile)
            candidates.push_back(tile);
        else
            for (const auto& player : board.PlayerTiles())
                if (player && !player->IsMatched) candidates.push_back(player);
        for (const auto& player : candidates) {
            const glm::vec2 centre = ScreenOf(*camera, player->GetTransform().Position());
            const glm::vec2 toGames = Direction(centre, gameRow);
            Hotspot* best = nullptr;
            float bestFacing = -2.0f;
            for (const auto& area : player->Owner().GetComponentsInChildren<Hotspot>()) {
                const auto k = TapOf(*area);
                if (!k || !IsKind(step, *k) || (kind && *k != *kind)) continue;
                const float facing =
                    glm::dot(Direction(centre, ScreenOf(*camera, area->GetTransform().Position())), toGames);
                if (facing > bestFacing) {
                    bestFacing = facing;
                    best = area.Get();
                }
            }
            // No such area: the level was built without that rule, and the step waits for one that has it.
            if (best) return Pointer{step, player, nullptr, best};
        }
    }
    return std::nullopt;
}

void FirstSteps::HideAll() {
    for (auto* marker : {_tileRing.Get(), _gameRing.Get(), _tapPatch.Get()})
        if (marker) TileMarker::Hide(*marker);
    if (_bubble) _bubble->Owner().SetActive(false);
    if (_finger) _finger->Owner().SetActive(false);
}

void FirstSteps::Update() {
    if (!_active || !GameManager::HasInstance()) return;
    if (!_keyboard || !_keyboard->BoardTakesInput()) {
        // Under a screen or past the level's end: nothing shows, and the choice is made again after.
        _current.reset();
        _dirty = true;
        HideAll();
        return;
    }
    const bool stale = _current && (!_current->tile || (_current->step == Step::Drag && !_current->game) ||
                                    (_current->step != Step::Drag && !_current->tap));
    if (_board.Changed() || _dirty || stale) {
        const auto before = _current ? std::optional<Step>(_current->step) : std::nullopt;
        _current = Choose();
        _dirty = false;
        if (_current && before != _current->step && _shownFor > 0.0f) _shownFor = 0.0f;
    }
    _shownFor += Time::DeltaTime();
}

void FirstSteps::PlaceBubble(glm::vec2 screen, glm::vec2 away) {
    const auto canvas = _bubble->GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    const glm::vec2 size = _bubble->SizeDelta * scale;
    // Just clear of the point, on the side `away` points to, and wholly on screen.
    const float reach = std::abs(away.x) * size.x * 0.5f + std::abs(away.y) * size.y * 0.5f;
    glm::vec2 at = screen + away * reach;
    const glm::vec2 window(static_cast<float>(Window::Width()), static_cast<float>(Window::Height()));
    at = glm::clamp(at, size * 0.5f, glm::max(size * 0.5f, window - size * 0.5f));
    _bubble->AnchorMin = _bubble->AnchorMax = {0.0f, 0.0f};
    _bubble->Pivot = {0.5f, 0.5f};
    _bubble->AnchoredPosition = at / scale;
}

void FirstSteps::PlaceFinger(glm::vec2 screen, float alpha, float size) {
    if (alpha <= 0.0f) {
        _finger->Owner().SetActive(false);
        return;
    }
    auto& rect = _finger->GetRectTransform();
    const auto canvas = rect.GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    rect.AnchorMin = rect.AnchorMax = {0.0f, 0.0f};
    rect.Pivot = {0.5f, 0.5f};
    rect.AnchoredPosition = screen / scale;
    rect.SizeDelta = {size, size};
    _finger->CornerRadius = size * 0.5f;
    Color color = _finger->GetColor();
    color.a = alpha;
    _finger->SetColor(color);
    _finger->Owner().SetActive(true);
}

void FirstSteps::LateUpdate() {
    if (!_active || !_current || _shownFor < 0.0f || !_tileRing || !_gameRing || !_tapPatch || !_bubble ||
        !_caption || !_finger) {
        HideAll();
        return;
    }
    const auto camera = Camera::Main();
    if (!camera) return;
    const Pointer& pointer = *_current;
    const float lively = 1.0f - glm::smoothstep(kLivelySeconds - kSettleSeconds, kLivelySeconds, _shownFor);
    const float pulse = 1.0f - lively * 0.5f * (1.0f - std::cos(_shownFor * kPulsesPerSecond * 6.2831853f));
    TileMarker::Around(*_tileRing, *pointer.tile, pointer.tile->GetTransform().Position(),
                       0.55f + 0.45f * pulse);
    const glm::vec2 tile = ScreenOf(*camera, pointer.tile->GetTransform().Position());
    std::string caption;
    // The fingertip's own clock: a drag takes it from the tile to the game tile, a tap presses twice.
    const float cycle = std::fmod(std::max(_shownFor, 0.0f), kFingerCycle) / kFingerCycle;
    if (pointer.step == Step::Drag) {
        TileMarker::Hide(*_tapPatch);
        TileMarker::Around(*_gameRing, *pointer.game, pointer.game->GetTransform().Position(),
                           0.55f + 0.45f * pulse);
        const glm::vec3 at = pointer.game->GetTransform().Position();
        const glm::vec2 game = ScreenOf(*camera, at);
        // Beside the game tile, on the side the drag comes from.
        const float half =
            glm::length(ScreenOf(*camera, at + glm::vec3(0.62f * pointer.game->GetTransform().LossyScale().x,
                                                         0.0f, 0.0f)) -
                        game);
        const glm::vec2 from = Direction(game, tile);
        caption = "Drag here";
        PlaceBubble(game + from * half, from);
        const float travel = glm::smoothstep(0.15f, 0.7f, cycle);
        const float alpha =
            0.85f * glm::smoothstep(0.0f, 0.1f, cycle) * (1.0f - glm::smoothstep(0.85f, 1.0f, cycle));
        PlaceFinger(glm::mix(tile, game, travel), alpha * lively, 64.0f);
    } else {
        TileMarker::Hide(*_gameRing);
        TileMarker::Over(*_tapPatch, *pointer.tap, 0.30f + 0.45f * pulse);
        caption = pointer.step == Step::Turn ? "Tap to turn" : "Tap to mirror";
        // Beside the area, toward the game tiles: into the gap between the rows, off the tile.
        const glm::vec2 area = ScreenOf(*camera, pointer.tap->GetTransform().Position());
        glm::vec2 games(0.0f);
        int count = 0;
        for (const auto& game : GameManager::GameBoard().GameTiles())
            if (game) {
                games += ScreenOf(*camera, game->GetTransform().Position());
                ++count;
            }
        const glm::vec2 toGames =
            count > 0 ? Direction(tile, games / static_cast<float>(count)) : glm::vec2(0, 1);
        PlaceBubble(area + toGames * 0.25f * glm::length(area - tile), toGames);
        const float press = std::abs(std::sin(cycle * 2.0f * 3.14159265f));
        PlaceFinger(area, (0.45f + 0.4f * press) * lively, 64.0f - 14.0f * press);
    }
    if (caption != _lastCaption) {
        _caption->SetText(caption);
        _lastCaption = caption;
    }
    _bubble->Owner().SetActive(true);
}

}  // namespace tessarin
