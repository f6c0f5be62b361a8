#pragma once
// The centre area of a player tile: moves the tile under the pointer and, on
// release, drops it onto the game tile below when it matches, else back to its slot.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/input/PointerEvents.h"
#include "engine/scene/Component.h"

namespace tessarin {

class Camera;
class GameTile;
class PlayerTile;

class Draggable : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Event<bool, bool> OnDropped;  // (match, overTile)
    float m_dragDelay = 60.0f;

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    bool IsDragging() const { return _isDragging; }
    glm::vec3 StartPosition() const { return _startPosition; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    glm::vec3 DragTarget(glm::vec2 screenPoint) const;
    void DragStart();
    void Drop();

    Ref<PlayerTile> _tile;
    Ref<Camera> _camera;
    std::uint32_t _raycastMask = 0;
    glm::vec3 _startPosition{0.0f};
    glm::vec3 _positionTo{0.0f};
    Ref<GameTile> _lastMatch;
    bool _isDragging = false;
    float _elapsedTime = 0.0f;
};

}  // namespace tessarin
