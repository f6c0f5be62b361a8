#pragma once
// What the pointer event system tells a component about a press, click or drag,
// and the handler interfaces a component implements to hear it.

#include <glm/vec2.hpp>
#include <optional>

#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

namespace tessarin {

class GameObject;

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, 0.. touches
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object that takes the drag
    std::optional<RaycastHit> pointerCurrentRaycast;
    std::optional<RaycastHit> pointerPressRaycast;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace tessarin
