#include "engine/input/CameraRaycaster.h"

#include "engine/render/Camera.h"

namespace tessarin {

std::optional<RaycastHit> RaycastFromMainCamera(glm::vec2 screenPoint) {
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return std::nullopt;
    return Physics::Raycast(camera->ScreenPointToRay(screenPoint), camera->FarClipPlane, camera->CullingMask);
}

}  // namespace tessarin
