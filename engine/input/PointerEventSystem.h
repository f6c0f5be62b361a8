#pragma once
// Turns the mouse and each touch into press, click and drag callbacks on the
// object under the pointer: interface widgets first, then the 3D scene seen
// by the main camera. A press becomes a drag once it travels DragThreshold
// pixels; a press that became a drag is not a click.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>

#include "engine/input/PointerEvents.h"

namespace tessarin {

class PointerEventSystem {
public:
    // The object hit at a screen point, or none. Interface raycasters come
    // before the scene raycaster and stop it when they hit.
    using Raycaster = std::function<std::optional<RaycastHit>(glm::vec2 screenPoint)>;
    using RaycasterId = std::uint64_t;
    static RaycasterId AddInterfaceRaycaster(Raycaster raycaster);
    static void RemoveInterfaceRaycaster(RaycasterId id);
    // Replaces the scene raycaster; nullptr restores the default (the main camera and the physics).
    static void SetSceneRaycaster(Raycaster raycaster);

    // The layers the default scene raycaster may hit (with the camera's own
    // culling mask): a scene keeps colliders that take no pointer out of the way.
    static std::uint32_t SceneEventMask();
    static void SetSceneEventMask(std::uint32_t layers);

    static float DragThreshold();
    static void SetDragThreshold(float pixels);

    // The frame loop's input stage, after Input::Update.
    static void Process();
    // What is under a screen point now, as the system would see it.
    static std::optional<RaycastHit> RaycastAt(glm::vec2 screenPoint);
    // Forgets every pointer (without callbacks); test isolation.
    static void Reset();
};

}  // namespace tessarin
