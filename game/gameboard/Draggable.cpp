#include "game/gameboard/Draggable.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/gameboard/Configuration.h"
#include "game/gameboard/Constants.h"
#include "game/gameboard/GameTile.h"
#include "game/gameboard/PlayerTile.h"
#include "game/gameboard/TileMotion.h"
#include "game/gameplay/GameManager.h"

namespace tessarin {

void Draggable::OnCreate() {
    _camera = Camera::Main();
    _raycastMask = LayerMask::GetMask({"GameTile", "GameTileBump"});
}

void Draggable::Start() {
    _tile = Owner().GetComponentInParent<PlayerTile>();
    _startPosition = _tile->GetTransform().Position();
}

glm::vec3 Draggable::DragTarget(glm::vec2 screenPoint) const {
    // The point under the finger at the tile's depth, at the height a held tile rides at that
    // depth. The depth is the target's own, not the tile's before this move: a move from far away
    // (a quick flick, a browser's moves coming few and far apart) then lands where a slow drag
    // would. It changes little with each guess, so a few settle it.
    const Camera& camera = *_camera;
    const AnimationCurve& height = Configuration::PlayerTileHeightByDepth();
    glm::vec3 target = _tile->GetTransform().Position();
    for (int i = 0; i < 16; ++i) {
        const float depth = camera.WorldToScreenPoint(target).z;
        const glm::vec3 world = camera.ScreenToWorldPoint(glm::vec3(screenPoint, depth));
        const glm::vec3 next{world.x, height.Evaluate(world.z), world.z};
        const bool settled = glm::distance(next, target) < 1e-5f;
        target = next;
        if (settled) break;
    }
    return target;
}

void Draggable::DragStart() {
    // The game tile is free again; this tile keeps its own match until it is dropped.
    if (_lastMatch) _lastMatch->IsMatched = false;
    // Taken during a glide, the tile is where the hand is, not where it was headed.
    if (auto motion = _tile->GetComponent<TileMotion>()) motion->StopGlide();
}

void Draggable::OnBeginDrag(PointerEventData&) {
    if (!GameManager::LevelInPlay()) return;
    _isDragging = true;
    DragStart();
}

void Draggable::OnDrag(PointerEventData& eventData) {
    if (_isDragging) _tile->GetTransform().SetPosition(DragTarget(eventData.position));
}

void Draggable::OnEndDrag(PointerEventData&) {
    if (!_isDragging) return;
    _isDragging = false;
    Drop();
}

void Draggable::Update() {
    if (Input::TouchCount() == 0 || !_isDragging) return;
    const Touch& touch = Input::GetTouch(0);
    _positionTo = DragTarget(touch.position);
    Transform& transform = _tile->GetTransform();
    switch (touch.phase) {
        case TouchPhase::Began:
            DragStart();
            break;
        case TouchPhase::Moved:
            if (m_dragDelay > _elapsedTime) {
                const float t = std::clamp(_elapsedTime / m_dragDelay, 0.0f, 1.0f);
                transform.SetPosition(glm::mix(transform.Position(), _positionTo, t));
                _elapsedTime += Time::DeltaTime();
            } else {
                _elapsedTime = 0.0f;
                transform.SetPosition(_positionTo);
            }
            break;
        case TouchPhase::Stationary:
            _elapsedTime = 0.0f;
            break;
        case TouchPhase::Ended:
            _elapsedTime = 0.0f;
            Drop();
            break;
        case TouchPhase::Canceled:
            break;
    }
}

void Draggable::Drop() {
    PlayerTile& tile = *_tile;
    // The tile takes its new place at once; its graphics glide there from where they were seen.
    const auto motion = tile.GetComponent<TileMotion>();
    const glm::vec3 shown = motion ? motion->ShownPosition() : tile.GetTransform().Position();
    const glm::vec3 above = tile.GetTransform().Position() + glm::vec3(0.0f, 10.0f, 0.0f);
    const auto hit = Physics::Raycast(Ray(above, {0.0f, -1.0f, 0.0f}), 100.0f, _raycastMask);
    // A tile still held when its level ends goes back to its slot: an ended level takes no match.
    if (hit && GameManager::LevelInPlay()) {
        auto gameTile = hit->object->GetComponent<GameTile>();
        if (gameTile && !gameTile->IsMatched && tile.MatchesWith(*gameTile)) {
            OnDropped.Invoke(true, true);
            // What the level score shows changes by this much (a tile moved between game tiles still counts
            // once).
            const int scoreBefore = GameManager::LevelScore();
            tile.IsMatched = true;
            gameTile->IsMatched = true;
            gameTile->MatchedTile = &tile;
            tile.MatchedTile = gameTile;
            tile.GetTransform().SetPosition(hit->collider->GetTransform().Position() +
                                            Constants::Tiles::MatchedTileOffset);
            if (motion) motion->GlideFrom(shown, TileMotion::Glide::Match);
            _lastMatch = gameTile;
            const int gained = GameManager::LevelScore() - scoreBefore;
            GameManager& manager = GameManager::Instance();
            // The level's end first: nothing shown about the match may hold it up.
            manager.OnTryTileMatch();
            manager.OnTileMatched.Invoke(tile.GetTransform().Position(), gained);
            return;
        }
    }
    tile.GetTransform().SetPosition(_startPosition);
    if (motion) motion->GlideFrom(shown, hit ? TileMotion::Glide::Refused : TileMotion::Glide::Return);
    OnDropped.Invoke(false, hit.has_value());
    tile.IsMatched = false;
}

}  // namespace tessarin
