#pragma once
// The default scene raycaster: a ray from the main camera through the screen
// point, against the colliders of the layers that camera draws.

#include <glm/vec2.hpp>
#include <optional>

#include "engine/physics/Physics.h"

namespace tessarin {

std::optional<RaycastHit> RaycastFromMainCamera(glm::vec2 screenPoint);

}  // namespace tessarin
