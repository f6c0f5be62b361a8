/*
 * Turns an authored record into a framing and passes it on to a controller: FromRecord reads the
 * fields, and ApplyTo turns the controller's transform and copies the rest over the controller's
 * authored values.
 */
#include "game/ui/CameraFraming.h"

#include "engine/assets/Record.h"
#include "engine/scene/GameObject.h"
#include "game/ui/CameraController.h"

namespace tessarin {

CameraFraming CameraFraming::FromRecord(const Record& record) {
    CameraFraming framing;
    framing.rotation = record.Vec3("rotation");
    framing.nearFOV = record.Float("nearFOV");
    framing.farFOV = record.Float("farFOV");
    framing.distanceByAspect = record.Curve("distanceByAspect");
    framing.zOffsetByAspect = record.Curve("zOffsetByAspect");
    // A record without this entry leaves the optional empty, and ApplyTo then clears any upright
    // framing the controller had.
    if (record.Has("upright")) {
        const Record upright = record.Child("upright");
        framing.upright = CameraController::UprightFraming{
            upright.Vec3("rotation"), upright.Curve("distanceByAspect"), upright.Curve("xOffsetByAspect")};
    }
    return framing;
}

void CameraFraming::ApplyTo(CameraController& controller) const {
    controller.GetTransform().SetRotation(Euler(rotation));
    controller._nearFOV = nearFOV;
    controller._farFOV = farFOV;
    controller._distanceByAspect = distanceByAspect;
    controller._zOffsetByAspect = zOffsetByAspect;
    // Read back from the transform, so it has to follow SetRotation; taken earlier, it would hold
    // the orientation from before this framing.
    controller._landscapeRotation = controller.GetTransform().Rotation();
    controller._upright = upright;
}

}  // namespace tessarin
