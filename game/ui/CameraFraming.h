#pragma once
// The authored framing of the board camera ("Tessarin/CameraFraming"): the
// camera's fixed orientation, and the curves and fields of view that the
// CameraController uses with it.

#include <glm/vec3.hpp>

#include <optional>

#include "engine/core/Curve.h"
#include "game/ui/CameraController.h"

namespace tessarin {

class Record;

struct CameraFraming {
    // Euler angles in degrees; the curves were made for this orientation.
    glm::vec3 rotation{58.0f, 0.0f, 0.0f};
    float nearFOV = 3.0f;
    float farFOV = 4.0f;
    AnimationCurve distanceByAspect;
    AnimationCurve zOffsetByAspect;
    // For screens taller than wide, if authored ("upright": rotation,
    // distanceByAspect, xOffsetByAspect): a camera looking along the rows.
    std::optional<CameraController::UprightFraming> upright;

    static CameraFraming FromRecord(const Record& record);
    // Turns the controller's camera and gives it the curves and fields of view.
    void ApplyTo(CameraController& controller) const;
};

}  // namespace tessarin
