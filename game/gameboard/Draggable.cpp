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
    const Camera& camera = *_camera;
    const float depth = camera.WorldToScreenPoint(_tile->GetTransform().Position()).z;
    const glm::vec3 world = camera.ScreenToWorldPoint(glm::vec3(screenPoint, depth));
    return {world.x, Configuration::PlayerTileHeightByDepth().Evaluate(world.z), world.z};
}

void Draggable::DragStart() {
    // The game tile is free again; this tile keeps its own match until it is dropped.
    if (_lastMatch) _lastMatch->IsMatched = false;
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
    const glm::vec3 above = tile.GetTransform().Position() + glm::vec3(0.0f, 10.0f, 0.0f);
    const auto hit = Physics::Raycast(Ray(above, {0.0f, -1.0f, 0.0f}), 100.0f, _raycastMask);
    // A tile still held when its level ends goes back to its slot: an ended level takes no match.
    if (hit && GameManager::LevelInPlay()) {
        auto gameTile = hit->object->GetComponent<GameTile>();
        if (gameTile && !gameTile->IsMatched && tile.MatchesWith(*gameTile)) {
            OnDropped.Invoke(true, true);
            tile.IsMatched = true;
            gameTile->IsMatched = true;
            gameTile->MatchedTile = &tile;
            tile.MatchedTile = gameTile;
            tile.GetTransform().SetPosition(hit->collider->GetTransform().Position() +
                                            Constants::Tiles::MatchedTileOffset);
            _lastMatch = gameTile;
            GameManager::Instance().OnTryTileMatch();
            return;
        }
    }
    tile.GetTransform().SetPosition(_startPosition);
    OnDropped.Invoke(false, hit.has_value());
    tile.IsMatched = false;
}

}  // namespace tessarin
