#pragma once
// The authored framing of the board camera ("Tessarin/CameraFraming"): the
// camera's fixed orientation, and the curves and fields of view that the
// CameraController uses with it.

#include <glm/vec3.hpp>

#include "engine/core/Curve.h"

namespace tessarin {

class CameraController;
class Record;

struct CameraFraming {
    // Euler angles in degrees; the curves were made for this orientation.
    glm::vec3 rotation{58.0f, 0.0f, 0.0f};
    float nearFOV = 3.0f;
    float farFOV = 4.0f;
    AnimationCurve distanceByAspect;
    AnimationCurve zOffsetByAspect;

    static CameraFraming FromRecord(const Record& record);
    // Turns the controller's camera and gives it the curves and fields of view.
    void ApplyTo(CameraController& controller) const;
};

}  // namespace tessarin
