#pragma once
// Frames the board for the screen's shape and applies the zoom preference.
// Late in each frame it moves the camera, without turning it, so that the
// point at the centre of its view at the distance for the current aspect ratio
// lies at (0, 0, depth for that ratio), and sets the field of view for the
// zoom level. Redone every frame, so a turned device or a zoom change shows at once.
// With an upright framing, a screen taller than wide turns the camera to look
// along the rows, so each row stands as a column and the tiles can use the
// screen's height; the board itself stays where it is.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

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
    struct UprightFraming {
        glm::vec3 rotation{0.0f};  // Euler degrees
        AnimationCurve distanceByAspect;
        AnimationCurve xOffsetByAspect;  // world x of the framed point: the bars differ in height
    };
    std::optional<UprightFraming> _upright;
    // The orientation for landscape screens, given back when an upright screen turns.
    glm::quat _landscapeRotation{1.0f, 0.0f, 0.0f, 0.0f};

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    Transform* _transform = nullptr;
    Ref<Camera> _camera;
};

}  // namespace tessarin
