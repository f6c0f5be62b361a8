#pragma once
// Frames the board for the screen's shape and applies the zoom preference.
// Late in each frame it moves the camera, without turning it, so that the
// point at the centre of its view at the distance for the current aspect ratio
// lies at (0, 0, depth for that ratio), and sets the field of view for the
// zoom level. Redone every frame, so a turned device or a zoom change shows at once.

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "game/gameplay/UserPreferences.h"

namespace tessarin {

class Camera;
class Transform;

class CameraController : public Component {
public:
    // Authored.
    CameraZoomLevel _zoomLevel = CameraZoomLevel::Near;
    AnimationCurve _zOffsetByAspect;
    AnimationCurve _distanceByAspect;
    float _nearFOV = 3.0f;
    float _farFOV = 4.0f;

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    Transform* _transform = nullptr;
    Ref<Camera> _camera;
};

}  // namespace tessarin
