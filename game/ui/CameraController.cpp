/*
 * Reframes the camera in each LateUpdate from its aspect ratio and the zoom preference, using
 * either the upright or the landscape curves.
 */
#include "game/ui/CameraController.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace tessarin {

void CameraController::OnCreate() {
    _transform = &GetTransform();
    _camera = GetComponent<Camera>();
    _zoomLevel = UserPreferences::ZoomLevel();
    // Taken once, so the camera can return to it when the screen turns back from upright.
    _landscapeRotation = _transform->Rotation();
}

void CameraController::LateUpdate() {
    _zoomLevel = UserPreferences::ZoomLevel();
    if (!_transform) throw NullReferenceError("CameraController has no transform");
    Camera& camera = *_camera;
    const float aspect = camera.Aspect();
    const bool upright = _upright && aspect < 1.0f;
    if (_upright) _transform->SetRotation(upright ? Euler(_upright->rotation) : _landscapeRotation);
    const float distance =
        upright ? _upright->distanceByAspect.Evaluate(aspect) : _distanceByAspect.Evaluate(aspect);
    const glm::vec3 framed = upright ? glm::vec3(_upright->xOffsetByAspect.Evaluate(aspect), 0.0f, 0.0f)
                                     : glm::vec3(0.0f, 0.0f, _zOffsetByAspect.Evaluate(aspect));
    // Shifts the camera by the gap between the point now at the centre of the view and the point
    // wanted there: on one axis, a camera at 10 with its centre at 2 and a target of 0 moves to 8.
    // The rotation must be set before this, as the centre depends on it.
    const glm::vec3 centre = camera.ViewportToWorldPoint({0.5f, 0.5f, distance});
    _transform->SetPosition(_transform->Position() - centre + framed);
    switch (_zoomLevel) {
        case CameraZoomLevel::Near:
            camera.FieldOfView = _nearFOV;
            break;
        case CameraZoomLevel::Far:
            camera.FieldOfView = _farFOV;
            break;
        default:
            throw ArgumentOutOfRangeError("_zoomLevel", std::to_string(static_cast<int>(_zoomLevel)));
    }
}

}  // namespace tessarin
