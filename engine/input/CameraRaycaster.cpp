/*
 * Finds what the main camera's ray hits at a screen point, up to its far clip plane, or nothing
 * without a main camera.
 */
#include "engine/input/CameraRaycaster.h"

#include "engine/input/PointerEventSystem.h"
#include "engine/render/Camera.h"

namespace tessarin {

std::optional<RaycastHit> RaycastFromMainCamera(glm::vec2 screenPoint) {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return std::nullopt;
    // A layer must be in both masks to be hit.
    const std::uint32_t mask = camera->CullingMask & PointerEventSystem::SceneEventMask();
    return Physics::Raycast(camera->ScreenPointToRay(screenPoint), camera->FarClipPlane, mask);
}

}  // namespace tessarin
